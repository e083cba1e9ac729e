/*
 * Clones the runner's template into a folder made for it; a folder error is answered unchanged, a
 * clone error as a git error.
 */
#include "src/git/clone.hpp"
#include "src/git/commands.hpp"
#include "src/git/utils.hpp"
#include "src/manifest/templates.hpp"
#include "varnu/log/log.hpp"

namespace varnu::git {
namespace {
constexpr std::string_view kTarget = "varnu_lib::git::command_init_project";
}

std::expected<void, CommandError> init_project(zentrova::model::Runner runner) {
  log::debug(kTarget, "Initializing project with runner: {}", runner);
  auto folder = create_project_folder(runner);
  if (!folder) return std::unexpected(folder.error());
  // The clone refuses a folder that already holds anything, so nothing may be put there before
  // this.
  auto cloned = clone_repository(manifest::template_url(runner), *folder);
  if (!cloned) return std::unexpected(CommandError::git_error("GitError: " + cloned.error()));
  log::debug(kTarget, "Project is created: {}", cloned->describe());
  return {};
}

}  // namespace varnu::git
