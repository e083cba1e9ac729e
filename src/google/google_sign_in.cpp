/*
 * Hands out the port of each new loopback listener and keeps the listeners under one mutex, while
 * the object itself lives in the application's state and is made on demand.
 */
#include "src/google/google_sign_in.hpp"

#include <algorithm>

namespace varnu::google {

std::expected<std::uint16_t, std::string> GoogleSignIn::listen(const ListenerOptions& options) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [](const auto& listener) { return listener->ended(); });
  auto started = RedirectListener::start(options);
  if (!started && !listeners_.empty()) {
    // New listeners go to the back, so the front is the oldest; one is given up, then one retry.
    listeners_.erase(listeners_.begin());  // stopped by its destructor, its port free again
    started = RedirectListener::start(options);
  }
  if (!started) return std::unexpected(std::move(started.error()));
  const std::uint16_t port = (*started)->port();
  listeners_.push_back(std::move(*started));
  return port;
}

GoogleSignIn& google_sign_in(shell::AppHandle& app) {
  // Without this lock two threads could both find no state and each manage a new object.
  static std::mutex creating;
  std::lock_guard lock(creating);
  if (auto* existing = app.state<GoogleSignIn>()) return *existing;
  return app.manage(std::make_shared<GoogleSignIn>());
}

}  // namespace varnu::google
