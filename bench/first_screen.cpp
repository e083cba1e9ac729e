#include "first_screen.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>

#include "epoch_clock.hpp"

namespace varnu::bench {
namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "first screen: %s\n", what);
  std::exit(1);
}

// Windows smaller than this are no program's main window (GTK maps none, but a tool tip or an
// input method might).
constexpr int kSmallest = 100;

}  // namespace

FirstScreen::FirstScreen() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) fail("no display");
  int error_base = 0;
  if (XDamageQueryExtension(display_, &damage_event_, &error_base) == 0) {
    fail("the display has no damage extension");
  }
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
}

// Closing the connection frees the damage object; the window may be gone already, and the damage
// object with it.
FirstScreen::~FirstScreen() {
  XCloseDisplay(display_);
}

// A grid of pixels is enough: text, a border or a control puts a second colour on it.
bool FirstScreen::shows_more_than_background(Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long background = XGetPixel(image, 0, 0);
  bool more = false;
  for (int y = 0; y < attributes.height && !more; y += 3) {
    for (int x = 0; x < attributes.width && !more; x += 3) {
      more = XGetPixel(image, x, y) != background;
    }
  }
  XDestroyImage(image);
  return more;
}

// GTK names the process of each window it maps in _NET_WM_PID.
bool FirstScreen::belongs_to(Window window, pid_t program) {
  const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success ||
      data == nullptr) {
    return false;
  }
  const bool ours = count == 1 && format == 32 &&
                    *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(program);
  XFree(data);
  return ours;
}

std::optional<double> FirstScreen::wait(pid_t program, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  while (std::chrono::steady_clock::now() < deadline) {
    if (XPending(display_) == 0) {
      poll(&connection, 1, 20);
      continue;
    }
    XEvent event{};
    XNextEvent(display_, &event);
    if (event.type == MapNotify && window_ == 0) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, event.xmap.window, &attributes) == 0 ||
          attributes.width < kSmallest || attributes.height < kSmallest ||
          !belongs_to(event.xmap.window, program)) {
        continue;
      }
      window_ = event.xmap.window;
      damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
      XSync(display_, False);
      // A paint between the map and the damage object is not reported: look at once.
      if (shows_more_than_background(window_)) return epoch_ms();
    } else if (event.type == damage_event_ + XDamageNotify && window_ != 0) {
      const double painted = epoch_ms();
      XDamageSubtract(display_, damage_, None, None);
      if (shows_more_than_background(window_)) return painted;
    }
  }
  return std::nullopt;
}

}  // namespace varnu::bench
