#include "src/git/url_text.hpp"

#include <charconv>

namespace varnu::git {
namespace {

struct Authority {
  std::size_t start = 0;
  std::size_t userinfo_end = 0;  // one past the '@', or `start` when there is no user-info
};

// A ':' before the first '@' starts a password, and a password may hold any character, "/", '?',
// '#' and '@' included, so the user-info then runs to the last '@'. That also takes a port with an
// '@' later in the path for a password: shown too little rather than a secret shown. Without a
// password the user-info is a user name (or a token) inside the authority; the scp form
// ("git@host:path") keeps its user name, which is no secret.
Authority authority_of(std::string_view url) {
  const std::size_t scheme = url.find("://");
  const std::size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  Authority authority{start, start};
  const std::size_t first_at = url.find('@', start);
  if (first_at == std::string_view::npos) return authority;
  if (url.substr(start, first_at - start).find(':') != std::string_view::npos) {
    authority.userinfo_end = url.rfind('@') + 1;
    return authority;
  }
  if (scheme == std::string_view::npos) return authority;
  const std::string_view text = url.substr(start, url.find_first_of("/?#", start) - start);
  if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
    authority.userinfo_end = start + at + 1;
  }
  return authority;
}

constexpr std::string_view kMask = "***";

// Where the query of `url` stands: from its '?' up to a '#' or the end; empty when it has none. A
// '?' inside the user-info is the password's, not the query's.
std::string_view query_of(std::string_view url) {
  const std::size_t start = url.find_first_of("?#", authority_of(url).userinfo_end);
  if (start == std::string_view::npos || url[start] != '?') return {};
  return url.substr(start, url.find('#', start) - start);
}

// The query with the value of every parameter masked: "?access_token=***&ref=***". Tokens ride in
// queries as often as in passwords, and which parameters carry them is the host's choice, so every
// value is a secret; a parameter without a '=' may be a token alone and is masked whole.
std::string masked_query(std::string_view query) {
  std::string out = "?";
  query.remove_prefix(1);
  for (bool first = true;; first = false) {
    const std::size_t end = query.find('&');
    const std::string_view parameter = query.substr(0, end);
    if (!first) out += '&';
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos) {
      out += parameter.substr(0, equals + 1);
      if (equals + 1 < parameter.size()) out += kMask;
    } else if (!parameter.empty()) {
      out += kMask;
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return out;
}

// `text` with every copy of `url`'s query replaced by its masked form.
std::string with_query_masked(std::string_view url, std::string text) {
  const std::string_view query = query_of(url);
  if (query.empty()) return text;
  const std::string masked = masked_query(query);
  if (masked == query) return text;
  for (std::size_t at = text.find(query); at != std::string::npos;
       at = text.find(query, at + masked.size())) {
    text.replace(at, query.size(), masked);
  }
  return text;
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
  return with_query_masked(url, std::move(out));
}

std::string without_userinfo_of(std::string_view url, std::string text) {
  const Authority authority = authority_of(url);
  const std::string_view userinfo =
      url.substr(authority.start, authority.userinfo_end - authority.start);
  if (userinfo.empty()) return with_query_masked(url, std::move(text));
  // What stood before a cut and what stood after it may together spell the user-info again, so
  // the search goes on from the earliest place such a join can start.
  for (std::size_t at = text.find(userinfo); at != std::string::npos;
       at = text.find(userinfo, at < userinfo.size() ? 0 : at - userinfo.size() + 1)) {
    text.erase(at, userinfo.size());
  }
  return with_query_masked(url, std::move(text));
}

}  // namespace varnu::git
