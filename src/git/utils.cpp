#include "src/git/utils.hpp"

#include "src/manifest/settings.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/paths.hpp"

namespace varnu::git {
namespace {
constexpr std::string_view kTarget = "varnu_lib::git::utils";
}

std::expected<std::filesystem::path, CommandError> get_app_data_dir() {
  auto dir = shell::paths::app_data_dir(manifest::kIdentifier);
  if (!dir) {
    log::debug(kTarget, "Failed to get app_data_dir");
    return std::unexpected(CommandError::failed_to_get_app_data_dir());
  }
  return *dir;
}

}  // namespace varnu::git
