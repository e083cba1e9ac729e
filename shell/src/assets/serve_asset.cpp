#include "varnu/shell/asset_server.hpp"

#include <array>

#include "assets/mime_type.hpp"
#include "assets/request_path.hpp"
#include "varnu/log/log.hpp"

namespace varnu::shell {
namespace {

constexpr std::string_view kLogTarget = "varnu_shell::assets";
constexpr std::string_view kEntryPage = "index.html";

struct Found {
  std::string path;
  std::vector<std::uint8_t> body;
};

// The first of the path, the path as a page, the path as a folder with its own entry page, and
// the application's entry page that the table holds. Each miss goes to the log with the next try.
std::optional<Found> find_with_fallbacks(const AssetProvider& assets, const std::string& path) {
  const std::array<std::string, 4> tries{path, path + ".html", path + "/index.html",
                                         std::string(kEntryPage)};
  for (std::size_t i = 0; i < tries.size(); ++i) {
    if (auto body = assets.get(assets::asset_key(tries[i]))) {
      return Found{tries[i], std::move(*body)};
    }
    if (i + 1 < tries.size()) {
      log::debug(kLogTarget, "Asset `{}` not found; fallback to {}", path, tries[i + 1]);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<AssetResponse> serve_asset(const AssetProvider& assets, std::string_view url,
                                         std::string_view origin) {
  const std::string path = assets::request_path(url, origin);
  auto found = find_with_fallbacks(assets, path);
  if (!found) {
    log::error(kLogTarget, "The entry page {} cannot be produced; request {} gets no page",
               kEntryPage, url);
    return std::nullopt;
  }
  // The pages go out exactly as built: there is no content security policy to add to them.
  const std::string_view mime = assets::mime_type(found->path, found->body);
  return AssetResponse{std::move(found->body), std::string(mime)};
}

}  // namespace varnu::shell
