/*
 * Hands the runner text and this command's log target to create_repository_folder, then answers
 * the new folder's path as text or that call's error unchanged.
 */
#include "src/git/commands.hpp"
#include "src/git/init.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"

namespace varnu::git {
namespace {
constexpr std::string_view kTarget = "varnu_lib::git::command_git_init";
}

std::expected<std::string, CommandError> git_init(std::string_view runner) {
  log::debug(kTarget, "Git init with runner: {}", runner);
  auto folder = create_repository_folder(runner, kTarget);
  if (!folder) return std::unexpected(folder.error());
  return display_path(*folder);
}

}  // namespace varnu::git
