#pragma once
// Keys typed through the X server's test extension, as a keyboard would send them: the time a key
// was sent is the time the user pressed it, with no driver in between.

#include <X11/Xlib.h>

namespace varnu::bench {

class XKeys {
 public:
  // Gives `window` the keyboard: the X input focus and the pointer inside it.
  explicit XKeys(Window window);
  ~XKeys();
  XKeys(const XKeys&) = delete;
  XKeys& operator=(const XKeys&) = delete;

  // Presses and lets go the key of a lower-case letter in the window, which takes the focus back
  // first should another program have taken it; the time (milliseconds since the epoch) the
  // press left for the server.
  double type(char letter);

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

}  // namespace varnu::bench
