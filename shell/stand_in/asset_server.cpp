/*
 * Turns a URL into an asset key and serves that asset, or the entry page if it is missing or the
 * URL has another origin.
 */
#include "varnu/shell/asset_server.hpp"

namespace varnu::shell {

std::optional<AssetResponse> serve_asset(const AssetProvider& assets, std::string_view url,
                                         std::string_view origin) {
  std::string key = "/";
  if (url.starts_with(origin))
    key += url.substr(origin.size(), url.find_first_of("?#") - origin.size());
  if (key == "/") key = "/index.html";
  for (const std::string& candidate : {key, std::string("/index.html")}) {
    if (auto body = assets.get(candidate)) {
      const bool script = candidate.ends_with(".js");
      return AssetResponse{std::move(*body), script ? "text/javascript" : "text/html"};
    }
  }
  return std::nullopt;
}

}  // namespace varnu::shell
