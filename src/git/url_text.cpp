#include "src/git/url_text.hpp"

#include <charconv>

namespace varnu::git {
namespace {

struct Authority {
  std::size_t start = 0;
  std::size_t userinfo_end = 0;  // one past the '@', or `start` when there is no user-info
};

Authority authority_of(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  Authority authority{scheme + 3, scheme + 3};
  const std::size_t end = url.find_first_of("/?#", authority.start);
  const std::string_view text = url.substr(authority.start, end - authority.start);
  if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
    authority.userinfo_end = authority.start + at + 1;
  }
  return authority;
}

}  // namespace

std::optional<std::uint16_t> url_port(std::string_view url) {
  const Authority authority = authority_of(url);
  if (authority.start == 0) return std::nullopt;
  const std::size_t end = url.find_first_of("/?#", authority.userinfo_end);
  std::string_view host_port = url.substr(authority.userinfo_end, end - authority.userinfo_end);
  // An IPv6 address is written in brackets and holds colons of its own.
  if (const std::size_t bracket = host_port.rfind(']'); bracket != std::string_view::npos) {
    host_port.remove_prefix(bracket + 1);
  }
  const std::size_t colon = host_port.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view digits = host_port.substr(colon + 1);
  std::uint16_t port = 0;
  const auto [end_of_number, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (digits.empty() || error != std::errc() || end_of_number != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return port;
}

std::string url_without_userinfo(std::string_view url) {
  const Authority authority = authority_of(url);
  std::string out(url.substr(0, authority.start));
  out += url.substr(authority.userinfo_end);
  return out;
}

std::string without_userinfo_of(std::string_view url, std::string text) {
  const Authority authority = authority_of(url);
  const std::string_view userinfo =
      url.substr(authority.start, authority.userinfo_end - authority.start);
  if (userinfo.empty()) return text;
  for (std::size_t at = text.find(userinfo); at != std::string::npos;
       at = text.find(userinfo, at)) {
    text.erase(at, userinfo.size());
  }
  return text;
}

}  // namespace varnu::git
