#pragma once
// The git engine's transfer limits, shortened for the length of a test, so a host that stalls
// ends the test's clone or push in about a second instead of a minute.

#include <chrono>

#include "src/git/transfer_limits.hpp"

namespace varnu::test {

class ScopedTransferLimits {
 public:
  explicit ScopedTransferLimits(const git::TransferLimits& limits)
      : saved_(git::transfer_limits()) {
    git::set_transfer_limits(limits);
  }
  ~ScopedTransferLimits() { git::set_transfer_limits(saved_); }
  ScopedTransferLimits(const ScopedTransferLimits&) = delete;
  ScopedTransferLimits& operator=(const ScopedTransferLimits&) = delete;

 private:
  git::TransferLimits saved_;
};

// A second to connect, a second of silence.
inline git::TransferLimits quick_transfer_limits() {
  git::TransferLimits limits;
  limits.connect = std::chrono::seconds(1);
  limits.stall = std::chrono::seconds(1);
  return limits;
}

}  // namespace varnu::test
