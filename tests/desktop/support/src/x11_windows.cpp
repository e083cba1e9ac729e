#include "varnu/desktop/x11_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <thread>
#include <vector>

namespace varnu::desktop {
namespace {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// Other programs on the shared display create and destroy windows while we look; a window gone
// between listing and reading is skipped instead of ending the test process.
int ignore_error(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

DisplayPtr open_display() {
  XSetErrorHandler(ignore_error);
  return DisplayPtr(XOpenDisplay(nullptr), &XCloseDisplay);
}

std::optional<long> cardinal_property(Display* display, Window window, const char* name) {
  Atom property = XInternAtom(display, name, True);
  if (property == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &remaining, &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  std::optional<long> value;
  if (count == 1 && format == 32) value = *reinterpret_cast<long*>(data);
  XFree(data);
  return value;
}

std::string utf8_property(Display* display, Window window, const char* name) {
  Atom property = XInternAtom(display, name, False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr) {
    text.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return text;
}

// _NET_WM_ICON holds width, height and then width x height ARGB pixels, for each icon size.
void read_icon(Display* display, Window window, X11Window& into) {
  Atom property = XInternAtom(display, "_NET_WM_ICON", True);
  if (property == None) return;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 3, False, XA_CARDINAL, &type, &format,
                         &count, &remaining, &data) != Success ||
      data == nullptr) {
    return;
  }
  if (count == 3 && format == 32) {
    const auto* values = reinterpret_cast<unsigned long*>(data);
    into.icon_width = values[0];
    into.icon_height = values[1];
    into.icon_top_left = values[2];
  }
  XFree(data);
}

std::optional<X11Window> find_window(Display* display, pid_t pid) {
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<X11Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    if (cardinal_property(display, children[i], "_NET_WM_PID") != pid) continue;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable) {
      continue;
    }
    found = X11Window{children[i], utf8_property(display, children[i], "_NET_WM_NAME"),
                      attributes.width, attributes.height};
    read_icon(display, children[i], *found);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::optional<X11Window> wait_for_window(pid_t pid, std::chrono::milliseconds limit) {
  DisplayPtr display = open_display();
  if (!display) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto window = find_window(display.get(), pid)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

bool request_close(const X11Window& window) {
  DisplayPtr display = open_display();
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display.get(), window.id, False, NoEventMask, &event) != 0;
  XFlush(display.get());
  return sent;
}

}  // namespace varnu::desktop
