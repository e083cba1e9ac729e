/*
 * Sends fake key presses to one window over its own X connection. The constructor places pointer
 * and focus once, and type sets the focus again before each key.
 */
#include "x_keys.hpp"

#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "painted_frames.hpp"

namespace varnu::bench {

XKeys::XKeys(Window window) : display_(XOpenDisplay(nullptr)), window_(window) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (display_ == nullptr ||
      XTestQueryExtension(display_, &event_base, &error_base, &major, &minor) == 0) {
    std::fprintf(stderr, "x keys: no display with the test extension\n");
    std::exit(1);
  }
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  // The target is relative to the window: its middle, so 400, 300 in an 800 by 600 window.
  XWarpPointer(display_, None, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}

XKeys::~XKeys() {
  XCloseDisplay(display_);
}

double XKeys::type(char letter) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(std::string(1, letter).c_str()));
  XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XFlush(display_);
  // Taken after the press is flushed and before the release is queued, so the release adds nothing
  // to the stamp.
  const double sent = epoch_ms();
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XFlush(display_);
  return sent;
}

}  // namespace varnu::bench
