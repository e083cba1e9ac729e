#include "assets/request_path.hpp"

#include <algorithm>

#include "varnu/text/percent.hpp"
#include "varnu/text/utf8.hpp"

namespace varnu::shell::assets {
namespace {

constexpr std::string_view kEntryPage = "index.html";

// The part of `url` after `origin`, or empty when the URL is not of that origin. The origin may
// be given with or without its trailing "/"; "varnu://localhostile/" is not of "varnu://localhost".
std::string_view strip_origin(std::string_view url, std::string_view origin) {
  if (origin.ends_with('/')) origin.remove_suffix(1);
  if (!url.starts_with(origin)) return {};
  url.remove_prefix(origin.size());
  if (!url.empty() && url.front() != '/') return {};
  return url;
}

}  // namespace

std::string request_path(std::string_view url, std::string_view origin) {
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path = strip_origin(url, origin);
  if (path.ends_with('/')) path.remove_suffix(1);
  // A "%" not followed by two hex digits stays as it is; bytes that are not UTF-8 become U+FFFD,
  // one for each maximal invalid part, as a browser shows them.
  std::string decoded = text::utf8_lossy(text::percent_decode_keeping_malformed(path));
  if (decoded.empty()) return std::string(kEntryPage);
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

std::string asset_key(std::string_view path) {
  std::string key;
  key.reserve(path.size() + 1);
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view component = path.substr(start, end - start);
    if (!component.empty() && component != ".") {
      key.push_back('/');
      key.append(component);
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

}  // namespace varnu::shell::assets
