/*
 * Finds a program's window by its process id, asks it to close, and saves its picture as a PNG.
 * wait_for_window polls find_window, which reads window properties through the helpers above it,
 * and the X11Window it returns carries the id that request_close and capture_window work on. Each
 * of these three opens its own connection, so nothing but that id ties the calls together, and the
 * window may have gone by the time of a later call.
 */
#include "varnu/desktop/x11_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <thread>
#include <vector>

#include "x11_display.hpp"

namespace varnu::desktop {
namespace {

// The first `count` 32-bit numbers of a CARDINAL property (Xlib hands them out as longs, the
// upper half holding the sign); fewer when the property is shorter or missing.
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name,
                                     long count) {
  std::vector<unsigned long> values;
  // True asks only for an existing atom: if nobody has created the name yet, no window can have
  // the property.
  Atom property = XInternAtom(display, name, True);
  if (property == None) return values;
  Atom type = None;
  int format = 0;
  unsigned long read = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, count, False, XA_CARDINAL, &type, &format,
                         &read, &remaining, &data) != Success ||
      data == nullptr) {
    return values;
  }
  if (format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    // Masking undoes the sign extension: 0xffffffffff336699 becomes 0xff336699 again.
    for (unsigned long i = 0; i < read; ++i) values.push_back(longs[i] & 0xffffffffUL);
  }
  XFree(data);
  return values;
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
  // The length is counted in 32-bit units, so at most 4096 bytes are read and a longer text is
  // cut. A property of another type yields no items and so an empty text.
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
  // Three numbers are enough for the size and the first pixel of the first icon; a window with
  // fewer leaves the icon fields as they were.
  const auto icon = cardinals(display, window, "_NET_WM_ICON", 3);
  if (icon.size() < 3) return;
  into.icon_width = icon[0];
  into.icon_height = icon[1];
  into.icon_top_left = icon[2];
}

// Only direct children of the root window are examined, so the program's window must not be
// wrapped in a window manager's frame.
std::optional<X11Window> find_window(Display* display, pid_t pid) {
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<X11Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    const auto owner = cardinals(display, children[i], "_NET_WM_PID", 1);
    if (owner.size() != 1 || owner[0] != static_cast<unsigned long>(pid)) continue;
    XWindowAttributes attributes{};
    // A process can own windows that are not on screen; those are passed over, so a window still
    // being set up is found on a later poll.
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable) {
      continue;
    }
    found = X11Window{children[i], utf8_property(display, children[i], "_NET_WM_NAME"),
                      attributes.width, attributes.height};
    read_icon(display, children[i], *found);
  }
  // The loop ends through its condition instead of a return, so the list from XQueryTree is freed
  // in either case.
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::optional<X11Window> wait_for_window(pid_t pid, std::chrono::milliseconds limit) {
  DisplayPtr display = open_display();
  if (!display) return std::nullopt;
  // The limit starts once the connection is open, so time spent in open_display comes on top of
  // it. A limit of zero returns without looking.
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
  // This is the message a window manager sends when the user closes a window; the program itself
  // decides what to do with it.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. A true result
  // means it was sent, not that the window has closed.
  const bool sent = XSendEvent(display.get(), window.id, False, NoEventMask, &event) != 0;
  XFlush(display.get());
  return sent;
}

bool capture_window(const X11Window& window, const std::filesystem::path& png) {
  DisplayPtr display = open_display();
  if (!display) return false;
  // Redirecting the window makes the server keep its picture off screen; the program repaints it
  // into that picture, which takes a moment.
  XCompositeRedirectWindow(display.get(), window.id, CompositeRedirectAutomatic);
  // The server must have handled the redirection before the pause begins, or the program would
  // have less time to repaint.
  XSync(display.get(), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Pixmap pixmap = XCompositeNameWindowPixmap(display.get(), window.id);
  XWindowAttributes attributes{};
  // The size is asked for again because the window may have been resized since it was found.
  XGetWindowAttributes(display.get(), window.id, &attributes);
  XImage* image = XGetImage(display.get(), pixmap, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  bool saved = false;
  if (image != nullptr) {
    const auto width = static_cast<std::size_t>(attributes.width);
    const auto height = static_cast<std::size_t>(attributes.height);
    // Rows are packed without padding, three bytes per pixel, which matches the row stride of
    // width * 3 given to the pixbuf. In a window 800 wide, the pixel at x 2, y 1 starts at byte
    // (800 + 2) * 3 = 2406.
    std::vector<guchar> rgb(width * height * 3);
    for (std::size_t y = 0; y < height; ++y) {
      for (std::size_t x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
        guchar* out = &rgb[(y * width + x) * 3];
        // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0x336699 gives
        // 0x33, 0x66, 0x99.
        out[0] = static_cast<guchar>((pixel >> 16) & 0xff);
        out[1] = static_cast<guchar>((pixel >> 8) & 0xff);
        out[2] = static_cast<guchar>(pixel & 0xff);
      }
    }
    // The pixbuf uses the vector's memory without copying it, so rgb has to stay alive until the
    // unref below.
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, attributes.width,
                                 attributes.height, attributes.width * 3, nullptr, nullptr);
    std::filesystem::create_directories(png.parent_path());
    saved = gdk_pixbuf_save(pixbuf, png.c_str(), "png", nullptr, nullptr) != FALSE;
    g_object_unref(pixbuf);
    XDestroyImage(image);
  }
  // The named pixmap belongs to this client and is released separately from the redirection, which
  // is then undone with the same mode it was made with.
  XFreePixmap(display.get(), pixmap);
  XCompositeUnredirectWindow(display.get(), window.id, CompositeRedirectAutomatic);
  return saved;
}

}  // namespace varnu::desktop
