/*
 * Collects the times of one window's damage reports on a reader thread and answers questions about
 * them. The reader appends to paints_ under mutex_, while first_after and wait_quiet poll that
 * list from the caller's thread. The reader starts last in the constructor, once the display,
 * window and damage object are set, and is joined before the connection it reads is closed.
 */
#include "painted_frames.hpp"

#include <poll.h>

#include <cstdio>
#include <cstdlib>

namespace varnu::bench {

namespace {

// The program's window: the largest mapped child of the root (the bench's display holds no
// other program's windows).
Window largest_window(Display* display) {
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  long largest = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    const long area = static_cast<long>(attributes.width) * attributes.height;
    if (area > largest) {
      largest = area;
      found = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "painted frames: %s\n", what);
  std::exit(1);
}

}  // namespace

PaintedFrames::PaintedFrames() : PaintedFrames(Window{0}) {}

PaintedFrames::PaintedFrames(Window window) : display_(XOpenDisplay(nullptr)), window_(window) {
  if (display_ == nullptr) fail("no display");
  int error_base = 0;
  if (XDamageQueryExtension(display_, &damage_event_, &error_base) == 0) {
    fail("the display has no damage extension");
  }
  if (window_ == 0) window_ = largest_window(display_);
  if (window_ == 0) fail("no window to watch");
  // At this level the server reports only when the damage turns from empty to non-empty, so paints
  // arriving before the subtraction share one report.
  damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
  // Waits until the server has handled the create request, so paints from here on are tracked.
  XSync(display_, False);
  reader_ = std::thread([this] { read_events(); });
}

// Closing the connection frees the damage object, which the window took with it if it is gone.
PaintedFrames::~PaintedFrames() {
  stop_ = true;
  reader_.join();
  XCloseDisplay(display_);
}

// Each report is one paint since the last; subtracting the damage asks for the next one.
void PaintedFrames::read_events() {
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  while (!stop_) {
    if (XPending(display_) == 0) {
      // The 20 ms timeout lets the loop see stop_ even when no event arrives, which keeps the join
      // in the destructor short.
      poll(&connection, 1, 20);
      continue;
    }
    XEvent event{};
    XNextEvent(display_, &event);
    if (event.type != damage_event_ + XDamageNotify) continue;
    {
      const std::lock_guard lock(mutex_);
      paints_.push_back(epoch_ms());
    }
    XDamageSubtract(display_, damage_, None, None);
    XFlush(display_);
  }
}

std::optional<double> PaintedFrames::first_after(double epoch_ms_after,
                                                 std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    {
      const std::lock_guard lock(mutex_);
      // Times are appended as reports arrive, so the first match is the earliest recorded paint; a
      // bound of 0 accepts any paint.
      for (double paint : paints_) {
        if (paint > epoch_ms_after) return paint;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return std::nullopt;
}

bool PaintedFrames::wait_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const double quiet_ms = std::chrono::duration<double, std::milli>(quiet).count();
  while (std::chrono::steady_clock::now() < deadline) {
    double last = 0;
    {
      const std::lock_guard lock(mutex_);
      if (!paints_.empty()) last = paints_.back();
    }
    const double now = epoch_ms();
    // Before any paint last is 0, so the window counts as quiet at once.
    if (now - last >= quiet_ms) return true;
    // With quiet at 150 ms and the last paint 100 ms ago, this sleeps 50 ms; a paint meanwhile
    // moves last and the wait goes on.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(last + quiet_ms - now));
  }
  return false;
}

}  // namespace varnu::bench
