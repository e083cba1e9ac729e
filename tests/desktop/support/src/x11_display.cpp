#include "x11_display.hpp"

namespace varnu::desktop {
namespace {

int ignore_error(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

}  // namespace

DisplayPtr open_display() {
  XSetErrorHandler(ignore_error);
  return DisplayPtr(XOpenDisplay(nullptr), &XCloseDisplay);
}

}  // namespace varnu::desktop
