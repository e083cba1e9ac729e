#include "src/_git/clone_project.hpp"
#include "src/_git/commands.hpp"
#include "src/_git/project_folder.hpp"
#include "src/_git/replace_folder.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"

namespace varnu::platform_git {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "varnu_lib::git::command_clone_project";
constexpr std::string_view kGitCommandTarget = "varnu_lib::git::command";

// What a killed clone left is cleared, then the clone, then the swap of the new working copy for
// the old one.
std::expected<void, CommandError> clone_into_place(const fs::path& base,
                                                   const zentrova::model::Project& project,
                                                   const fs::path& destination) {
  const Staging staging = staging_for(destination);
  if (auto cleared = clear_interrupted_clone(staging, destination); !cleared) {
    log::error(kTarget, "Error: {}", cleared.error());
    return std::unexpected(CommandError::failed_to_get_app_data_dir());
  }
  auto cloned = clone_platform_repository(base, project, destination, staging);
  if (!cloned) {
    return std::unexpected(
        CommandError::git_error(zentrova::model::error_response_display(cloned.error())));
  }
  auto replaced = replace_folder(staging, destination);
  // The old working copy, or the clone that could not take its place.
  const auto removed = remove_staging(staging);
  if (!replaced) {
    log::error(kTarget, "Error: {}", replaced.error());
    return std::unexpected(CommandError::failed_to_get_app_data_dir());
  }
  // The new working copy is in place either way; a remnant of the old one only takes room until
  // the next clone clears it.
  if (!removed) {
    log::error(kTarget, "Error: {}", removed.error());
  } else if (*replaced) {
    log::debug(kTarget, "Removed dir.");
  }
  return {};
}

}  // namespace

std::expected<void, CommandError> clone_project(const zentrova::model::Project& project) {
  log::debug(kTarget, "Clone private repo.");
  auto base = git::resolve_app_data_folder(kGitCommandTarget);
  if (!base) return std::unexpected(base.error());
  auto app_dir = git::resolve_app_data_folder(kTarget);
  if (!app_dir) return std::unexpected(app_dir.error());
  // A refused name (or a clone of the project already running) is the page's answer alone.
  auto folder = ProjectFolder::claim(*app_dir, project.name);
  if (!folder) {
    return std::unexpected(
        CommandError::git_error(zentrova::model::error_response_display(folder.error())));
  }
  return clone_into_place(*base, project, folder->path());
}

}  // namespace varnu::platform_git
