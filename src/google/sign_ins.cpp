/*
 * Holds sign-ins in two bounded queues under one mutex. A sign-in enters the first when it begins,
 * leaves it when a redirect matches its state, port and path, and is put in the second under its
 * code by a separate call, until that code is taken. Both lookups remove what they find, so a
 * repeated state or code finds nothing.
 */
#include "src/google/sign_ins.hpp"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "src/google/pkce.hpp"

namespace varnu::google {
namespace {

// sodium_memcmp takes the same time wherever the bytes differ, so timing does not tell how much of
// a guess was right. It needs equal lengths, hence the size check first.
bool same_secret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// `b` is lower case.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

bool is_loopback_host(std::string_view host) {
  return host == "127.0.0.1" || host == "[::1]" || equal_ignoring_case(host, "localhost");
}

// The caller holds the mutex. With a limit of 16, the 17th entry pushes out the first.
template <typename Entry, typename Item>
void keep_bounded(std::deque<Entry>& entries, Item item, std::size_t limit) {
  entries.push_back(std::move(item));
  while (entries.size() > limit) entries.pop_front();
}

}  // namespace

std::optional<RedirectTarget> redirect_target(std::string_view redirect_uri) {
  constexpr std::string_view kScheme = "http://";
  // substr shortens a URI smaller than the scheme instead of throwing; the match then proves it is
  // long enough for the next substr.
  if (!equal_ignoring_case(redirect_uri.substr(0, kScheme.size()), kScheme)) return std::nullopt;
  std::string_view rest = redirect_uri.substr(kScheme.size());
  rest = rest.substr(0, rest.find('#'));
  // A query may follow the host directly: "localhost?x=1" has the authority "localhost" and, once
  // the query is cut, an empty path that becomes "/".
  const std::size_t path_start = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, path_start);
  std::string_view path =
      path_start == std::string_view::npos ? std::string_view() : rest.substr(path_start);
  path = path.substr(0, path.find('?'));

  std::string_view host = authority;
  std::string_view port_text;
  const std::size_t colon = authority.rfind(':');
  // A colon with "]" after it belongs to the IPv6 address. "[::1]" therefore has no port, while
  // "[::1]:8000" splits into "[::1]" and "8000".
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    port_text = authority.substr(colon + 1);
  }
  if (!is_loopback_host(host)) return std::nullopt;
  RedirectTarget target{80, path.empty() ? "/" : std::string(path)};
  // No port, or nothing after the colon, leaves HTTP's default of 80.
  if (!port_text.empty()) {
    const std::string port(port_text);
    const char* end = port.c_str() + port.size();
    auto [last, error] = std::from_chars(port.c_str(), end, target.port);
    // Refuses trailing characters, 0, and values past 16 bits such as 65536.
    if (error != std::errc() || last != end || target.port == 0) return std::nullopt;
  }
  return target;
}

SignIn SignIns::begin(std::string redirect_uri) {
  SignIn sign_in{random_token(), random_token(), std::move(redirect_uri)};
  std::lock_guard lock(mutex_);
  keep_bounded(started_, sign_in, kKept);
  return sign_in;
}

std::optional<SignIn> SignIns::claim(std::string_view state, std::uint16_t port,
                                     std::string_view path) {
  std::lock_guard lock(mutex_);
  auto found = std::ranges::find_if(started_, [&](const SignIn& sign_in) {
    // A matching state with the wrong port or path leaves the sign-in in the queue, so the right
    // redirect can still claim it.
    if (!same_secret(sign_in.state, state)) return false;
    auto target = redirect_target(sign_in.redirect_uri);
    return target && target->port == port && target->path == path;
  });
  if (found == started_.end()) return std::nullopt;
  SignIn claimed = std::move(*found);
  started_.erase(found);
  return claimed;
}

void SignIns::keep_code(std::string code, SignIn sign_in) {
  std::lock_guard lock(mutex_);
  keep_bounded(codes_, std::pair{std::move(code), std::move(sign_in)}, kKept);
}

std::optional<SignIn> SignIns::take_code(std::string_view code) {
  std::lock_guard lock(mutex_);
  auto found = std::ranges::find_if(
      codes_, [&](const auto& entry) { return same_secret(entry.first, code); });
  if (found == codes_.end()) return std::nullopt;
  SignIn taken = std::move(found->second);
  codes_.erase(found);
  return taken;
}

}  // namespace varnu::google
