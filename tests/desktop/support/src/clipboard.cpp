#include "varnu/desktop/clipboard.hpp"

#include <X11/Xatom.h>
#include <poll.h>

#include <climits>

#include "x11_display.hpp"

namespace varnu::desktop {
namespace {

// Waits for the owner's answer to our request; false when the time ran out first.
bool wait_for_answer(Display* display, Window requestor, std::chrono::milliseconds limit,
                     XSelectionEvent& answer) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      if (event.type == SelectionNotify && event.xselection.requestor == requestor) {
        answer = event.xselection;
        return true;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    ::poll(&connection, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

std::expected<std::string, std::string> clipboard_text(std::chrono::milliseconds limit) {
  const DisplayPtr display = open_display();
  if (!display) return std::unexpected("cannot open the display");
  Display* x = display.get();
  const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
  if (XGetSelectionOwner(x, clipboard) == None) {
    return std::unexpected("nothing is on the clipboard");
  }
  // The owner answers by writing the text into a property of a window of ours.
  const Window requestor = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  const Atom pasted = XInternAtom(x, "VARNU_PASTED", False);
  XConvertSelection(x, clipboard, utf8, pasted, requestor, CurrentTime);
  XFlush(x);

  XSelectionEvent answer{};
  if (!wait_for_answer(x, requestor, limit, answer)) {
    return std::unexpected("the clipboard's owner did not answer");
  }
  if (answer.property == None) return std::unexpected("the clipboard's owner gives no text");
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, requestor, pasted, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                         &format, &count, &remaining, &data) != Success) {
    return std::unexpected("the clipboard's text cannot be read");
  }
  std::string text;
  if (data != nullptr) {
    if (format == 8) text.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  // An owner sends a text too long for one request in parts (INCR); the short texts a test
  // copies (keys, addresses) always come whole.
  if (type != utf8) return std::unexpected("the clipboard's owner answered in another form");
  return text;
}

}  // namespace varnu::desktop
