#pragma once
// What Google sign-in keeps between its commands, once per running application: the sign-ins
// started and not finished, and the loopback listeners waiting for their redirects.

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/google/redirect_listener.hpp"
#include "src/google/sign_ins.hpp"
#include "varnu/shell/app.hpp"

namespace varnu::google {

class GoogleSignIn {
 public:
  GoogleSignIn() = default;
  GoogleSignIn(const GoogleSignIn&) = delete;
  GoogleSignIn& operator=(const GoogleSignIn&) = delete;

  SignIns& sign_ins() { return sign_ins_; }

  // Starts a listener and answers its port. Listeners that ended are let go first. When no port
  // of the list is free and some are held by listeners of ours that still wait, the oldest of
  // them gives its port up: a sign-in the user walked away from never blocks a new one.
  std::expected<std::uint16_t, std::string> listen(const ListenerOptions& options);

 private:
  SignIns sign_ins_;
  std::mutex mutex_;
  // Last, so that they stop before the sign-ins their threads use go away.
  std::vector<std::unique_ptr<RedirectListener>> listeners_;
};

// The application's one GoogleSignIn, made on first use.
GoogleSignIn& google_sign_in(shell::AppHandle& app);

}  // namespace varnu::google
