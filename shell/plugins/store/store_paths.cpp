/*
 * Decides which paths may name a store and opens the store behind them. `open` takes a path
 * anywhere inside the data folder and checks it both as text and with links resolved.
 * `resolve_page_path` applies a narrower rule to names sent by a page and only builds the path;
 * opening the result still passes through the checks of `open`.
 */
#include <fmt/format.h>

#include "varnu/shell/app.hpp"
#include "varnu/shell/store.hpp"

namespace varnu::shell::store {
namespace {

constexpr std::string_view kUnknownPath = "unknown path";

// Compares text only, without touching the disk. Against `/d`, the path `/d/a.dat` gives `a.dat`
// and passes; `/e` gives `../e`, `/d` itself gives `.`, and a relative path gives an empty result,
// so these three fail.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// The data folder as the stores' root: lexically normal, without a final separator.
std::filesystem::path root_of(const std::filesystem::path& data_dir) {
  // Appending an empty part forces a final separator, which parent_path then strips: `/a/b` and
  // `/a/b/` both end as `/a/b`.
  return (data_dir / "").lexically_normal().parent_path();
}

// The store file named by `path` (relative to the data folder, or absolute), when it lies inside
// the data folder also after following symbolic links.
std::expected<std::filesystem::path, std::string> confine(const std::filesystem::path& data_dir,
                                                          const std::filesystem::path& path) {
  const auto folder = root_of(data_dir);
  // Normalizing gives spellings such as `x/../s.dat` and `s.dat` one path, and so one entry in the
  // registry, which is keyed by path.
  auto resolved = (path.is_absolute() ? path : folder / path).lexically_normal();
  std::error_code error;
  // The weak form accepts a path whose last parts do not exist yet, as with a store that has never
  // been saved.
  const auto real_folder = std::filesystem::weakly_canonical(folder, error);
  // The second lookup is skipped after an error because it would overwrite `error` and hide the
  // first failure from the test below.
  const auto real_path = error ? resolved : std::filesystem::weakly_canonical(resolved, error);
  if (!lies_inside(resolved, folder) || error || !lies_inside(real_path, real_folder)) {
    return std::unexpected(
        fmt::format("store path {} lies outside the application data folder", path.string()));
  }
  // The path is returned as spelled after normalizing, not as its link target.
  return resolved;
}

}  // namespace

std::expected<std::shared_ptr<Store>, std::string> open(AppHandle& app,
                                                        const std::filesystem::path& path) {
  auto* registry = app.state<Registry>();
  if (registry == nullptr) return std::unexpected("the store plugin is not registered");
  auto data_dir = app.app_data_dir();
  if (!data_dir) return std::unexpected(std::string(kUnknownPath));
  auto resolved = confine(*data_dir, path);
  if (!resolved) return std::unexpected(resolved.error());
  return registry->open(root_of(*data_dir), *resolved);
}

std::expected<std::filesystem::path, std::string> resolve_page_path(AppHandle& app,
                                                                    std::string_view name) {
  // The length test refuses a bare `.dat` (4 characters) but admits `a.dat` (5). A null character
  // is refused because system calls would end the name there.
  const bool bare_store_name = name.size() > 4 && name.ends_with(".dat") && name != ".." &&
                               name.find('/') == std::string_view::npos &&
                               name.find('\0') == std::string_view::npos;
  if (!bare_store_name) {
    return std::unexpected(fmt::format(
        "store path {} refused: a page opens only store files such as \".setting.dat\" directly "
        "in the application data folder",
        nlohmann::json(std::string(name)).dump(-1, ' ', false, Json::error_handler_t::replace)));
  }
  auto data_dir = app.app_data_dir();
  if (!data_dir) return std::unexpected(std::string(kUnknownPath));
  return *data_dir / name;
}

}  // namespace varnu::shell::store
