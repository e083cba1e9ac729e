#pragma once
// The support library's one way of talking to the X server: a connection to the display in
// DISPLAY, the display the programs a test starts run on.

#include <X11/Xlib.h>

#include <memory>

namespace varnu::desktop {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// A connection to the display in DISPLAY; empty when none is set, or when it cannot be opened for
// a few seconds (an X server shared by a whole test run, on a loaded machine, can refuse a
// connection for a moment). Other programs on a shared display create and destroy windows while a
// test looks, so an X error about a window that has gone meanwhile is ignored instead of ending
// the test process.
DisplayPtr open_display();

}  // namespace varnu::desktop
