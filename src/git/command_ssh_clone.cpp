#include "src/git/clone.hpp"
#include "src/git/commands.hpp"
#include "src/git/url_text.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"

namespace varnu::git {
namespace {
constexpr std::string_view kTarget = "varnu_lib::git::command";
}

// The clone goes to a fresh project folder, as every clone does: the workspace folder itself
// holds the program's own stores and keys and must never receive a checkout. A failed clone is
// answered as one, so the caller does not take it for a repository.
std::expected<void, CommandError> ssh_clone(std::string_view repo_url) {
  log::debug(kTarget, "Cloning repository: {}", url_without_userinfo(repo_url));
  auto app_dir = resolve_app_data_folder(kTarget);
  if (!app_dir) return std::unexpected(app_dir.error());
  auto folder = create_clone_folder(*app_dir, kTarget);
  if (!folder) return std::unexpected(folder.error());
  auto cloned = clone_repository(repo_url, *folder);
  if (!cloned) return std::unexpected(CommandError::git_error("GitError: " + cloned.error()));
  return {};
}

}  // namespace varnu::git
