#pragma once
// When the program's window was last painted, as the X server saw it: the picture the user sees.
// A stamp taken inside the page can only tell when the page got round to running a task after a
// frame, and the page may run other work first.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "../epoch_clock.hpp"

namespace varnu::bench {

class PaintedFrames {
 public:
  // Watches the largest top-level window on the display in DISPLAY; fails the bench without one.
  PaintedFrames();
  // Watches `window`, where other programs' windows share the display.
  explicit PaintedFrames(Window window);
  ~PaintedFrames();
  PaintedFrames(const PaintedFrames&) = delete;
  PaintedFrames& operator=(const PaintedFrames&) = delete;

  // The time (milliseconds since the epoch) of the first paint after `epoch_ms`, waiting for it
  // up to `limit`.
  std::optional<double> first_after(double epoch_ms, std::chrono::milliseconds limit);
  // Waits until the window has not been painted for `quiet`, so that the next paint is caused by
  // what comes next; false when it still paints after `limit`.
  bool wait_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
  // The window watched, for sending it keys.
  Window window() const { return window_; }

 private:
  void read_events();

  Display* display_ = nullptr;
  Window window_ = 0;
  Damage damage_ = 0;
  int damage_event_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<double> paints_;
  std::thread reader_;
};

}  // namespace varnu::bench
