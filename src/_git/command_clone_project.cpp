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

// The clone, then the swap of the new working copy for the old one.
std::expected<void, CommandError> clone_into_place(const fs::path& base,
                                                   const zentrova::model::Project& project,
                                                   const fs::path& destination) {
  auto staged = clone_platform_repository(base, project, destination);
  if (!staged) {
    return std::unexpected(
        CommandError::git_error(zentrova::model::error_response_display(staged.error())));
  }
  auto replaced = replace_folder(*staged, destination);
  if (!replaced) {
    log::error(kTarget, "Error: {}", replaced.error());
    std::error_code ignored;
    fs::remove_all(*staged, ignored);
    return std::unexpected(CommandError::failed_to_get_app_data_dir());
  }
  // The new working copy is in place either way; a remnant of the old one only takes room.
  if (replaced->cleanup_error) {
    log::error(kTarget, "Error: {}", *replaced->cleanup_error);
  } else if (replaced->replaced) {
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
  auto folder = ProjectFolder::claim(*app_dir, project.name);
  if (!folder) {
    log::error(kTarget, "Error: {}", folder.error().message);
    return std::unexpected(
        CommandError::git_error(zentrova::model::error_response_display(folder.error())));
  }
  return clone_into_place(*base, project, folder->path());
}

}  // namespace varnu::platform_git
