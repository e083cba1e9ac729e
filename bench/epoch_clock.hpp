#pragma once
// The one clock of the benchmarks that read the X server's paints: milliseconds since the epoch,
// the clock the page's performance.timeOrigin counts from.

#include <chrono>

namespace varnu::bench {

inline double epoch_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace varnu::bench
