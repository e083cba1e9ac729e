#include "src/git/url_text.hpp"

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
