#pragma once
// How long the git engine waits on a git host and how much it takes from one. A host that stops
// answering, an endless reference list or an endless pack must end the clone or push with its
// failure answer, never hold it for ever or fill the memory or the disk.

#include <chrono>
#include <cstdint>

namespace varnu::git {

struct TransferLimits {
  // Connecting, as the platform's client allows.
  std::chrono::milliseconds connect{15'000};
  // Nothing received or sent, and no work of the engine's own, for this long. A git host sends
  // progress while it prepares a pack, so a live link, however slow, moves far more often.
  std::chrono::milliseconds stall{60'000};
  // What a host may send before the pack or the push starts, its reference list above all; real
  // ones are kilobytes to a few megabytes.
  std::uint64_t reference_list_bytes = std::uint64_t{32} << 20;
  // A transfer that writes stops before its file system has less free space than the smaller
  // of these two.
  std::uint64_t free_space_floor = std::uint64_t{1} << 30;
  unsigned free_space_floor_percent = 5;
};

// The limits of every transfer that starts from now on.
TransferLimits transfer_limits();

// An internal setting for tests that cannot wait a minute for a stall; no user sets it.
void set_transfer_limits(const TransferLimits& limits);

}  // namespace varnu::git
