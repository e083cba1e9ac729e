/*
 * Opens a connection to the X server, retrying every 100 ms for about ten seconds as long as
 * DISPLAY is set, after installing an error handler that applies to the whole process.
 */
#include "x11_display.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace varnu::desktop {
namespace {

int ignore_error(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

}  // namespace

DisplayPtr open_display() {
  XSetErrorHandler(ignore_error);
  constexpr auto kPatience = std::chrono::seconds(10);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    DisplayPtr display(XOpenDisplay(nullptr), &XCloseDisplay);
    if (display || std::getenv("DISPLAY") == nullptr ||
        std::chrono::steady_clock::now() >= deadline) {
      return display;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace varnu::desktop
