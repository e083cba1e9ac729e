#pragma once
// The X server's view of a program's top-level windows, and the user's close request (the window
// manager's WM_DELETE_WINDOW message), for tests that run a program under Xvfb without a driver.

#include <chrono>
#include <optional>
#include <string>

#include <sys/types.h>

namespace varnu::desktop {

struct X11Window {
  unsigned long id = 0;
  std::string title;
  int width = 0;
  int height = 0;
  // The first icon of _NET_WM_ICON: its size and its top-left pixel as ARGB.
  unsigned long icon_width = 0;
  unsigned long icon_height = 0;
  unsigned long icon_top_left = 0;
};

// Waits until the process shows a mapped top-level window.
std::optional<X11Window> wait_for_window(pid_t pid, std::chrono::milliseconds limit);
// Asks the window to close, as a click on its close button does.
bool request_close(const X11Window& window);

}  // namespace varnu::desktop
