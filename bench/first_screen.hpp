#pragma once
// When a program's window first shows its first screen, as the X server saw it: the first paint
// of a newly mapped top-level window after which it shows more than its background (one colour).
// Neither a load signal nor a stamp inside the page says when the user sees the page.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <chrono>
#include <optional>

namespace varnu::bench {

class FirstScreen {
 public:
  // Starts watching the display in DISPLAY for new windows; construct it before starting the
  // program.
  FirstScreen();
  ~FirstScreen();
  FirstScreen(const FirstScreen&) = delete;
  FirstScreen& operator=(const FirstScreen&) = delete;

  // The time (milliseconds since the epoch) of that paint of a window of `program`, waiting for
  // it up to `limit`.
  std::optional<double> wait(pid_t program, std::chrono::milliseconds limit);

 private:
  bool shows_more_than_background(Window window);
  bool belongs_to(Window window, pid_t program);

  Display* display_ = nullptr;
  int damage_event_ = 0;
  Window window_ = 0;
  Damage damage_ = 0;
};

}  // namespace varnu::bench
