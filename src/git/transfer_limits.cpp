#include "src/git/transfer_limits.hpp"

#include <mutex>

namespace varnu::git {
namespace {

std::mutex limits_mutex;
TransferLimits current_limits;

}  // namespace

TransferLimits transfer_limits() {
  const std::lock_guard lock(limits_mutex);
  return current_limits;
}

void set_transfer_limits(const TransferLimits& limits) {
  const std::lock_guard lock(limits_mutex);
  current_limits = limits;
}

}  // namespace varnu::git
