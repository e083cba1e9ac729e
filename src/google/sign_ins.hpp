#pragma once
// The Google sign-ins this program started and has not finished. The consent URL gives each its
// secrets; the redirect that carries its `state` back claims it; the code that redirect brought is
// then kept with it until the page exchanges that code. Commands and listener threads share it.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace varnu::google {

struct SignIn {
  std::string state;
  std::string code_verifier;
  std::string redirect_uri;  // exactly as the consent page was given it
};

// The port and path a loopback redirect URI sends the browser to.
struct RedirectTarget {
  std::uint16_t port = 0;
  std::string path;  // "/" when the URI has none
  friend bool operator==(const RedirectTarget&, const RedirectTarget&) = default;
};

// "http://127.0.0.1:8000" gives 8000 and "/". Only plain HTTP to 127.0.0.1, [::1] or localhost
// reaches a loopback listener; any other URI names none.
std::optional<RedirectTarget> redirect_target(std::string_view redirect_uri);

class SignIns {
 public:
  // A fresh sign-in, with new random secrets, for a consent page that sends the browser back to
  // `redirect_uri`.
  SignIn begin(std::string redirect_uri);

  // Takes out the sign-in that a redirect to this port and path with this `state` belongs to; it
  // can be claimed once.
  std::optional<SignIn> claim(std::string_view state, std::uint16_t port, std::string_view path);

  // Keeps the claimed sign-in under the code its redirect brought, until the exchange takes it.
  void keep_code(std::string code, SignIn sign_in);
  std::optional<SignIn> take_code(std::string_view code);

 private:
  // Abandoned sign-ins are forgotten oldest first beyond this many.
  static constexpr std::size_t kKept = 16;

  std::mutex mutex_;
  std::deque<SignIn> started_;
  std::deque<std::pair<std::string, SignIn>> codes_;
};

}  // namespace varnu::google
