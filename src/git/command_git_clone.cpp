#include "src/git/clone.hpp"
#include "src/git/commands.hpp"
#include "src/git/url_text.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"

namespace varnu::git {
namespace {
constexpr std::string_view kTarget = "varnu_lib::git::command_git_clone";

// The clone runs on the blocking pool and this command answers from there; a clone that ends
// abnormally is answered the way the page knows a background task that did not complete.
std::expected<ClonedRepository, std::string> clone_to_completion(
    std::string_view url, const std::filesystem::path& dest) {
  try {
    return clone_repository(url, dest);
  } catch (const std::exception& error) {
    return std::unexpected(std::string("Task join error: ") + error.what());
  }
}

}  // namespace

std::expected<std::string, CommandError> git_clone(std::string repo_url) {
  log::debug(kTarget, "Git clone with repo URL: {}", url_without_userinfo(repo_url));
  auto app_dir = resolve_app_data_folder(kTarget);
  if (!app_dir) return std::unexpected(app_dir.error());
  auto folder = create_clone_folder(*app_dir, kTarget);
  if (!folder) return std::unexpected(folder.error());
  auto cloned = clone_to_completion(repo_url, *folder);
  if (!cloned) {
    log::error(kTarget, "Failed to clone repository: {}", cloned.error());
    return std::unexpected(CommandError::git_error("GitError: " + cloned.error()));
  }
  log::debug(kTarget, "Cloned: {}", cloned->describe());
  return repo_url;
}

}  // namespace varnu::git
