/*
 * Answers from the repository's local configuration whether it has a remote named "zentrova"; the
 * name alone decides, the remote's URL is not looked at.
 */
#include <git2.h>

#include "src/_git/commands.hpp"
#include "src/git/engine.hpp"
#include "src/git/repository.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"

namespace varnu::platform_git {
namespace {

constexpr std::string_view kTarget = "varnu_lib::project::command_is_deployable";

std::expected<bool, CommandError> has_zentrova_remote(const std::filesystem::path& base,
                                                      const git::Repository& repo) {
  // A full path replaces the base; a bare folder name is looked for inside the workspace.
  const auto folder = base / repo.path;
  // libgit2 must be initialised before its first call, so this stays ahead of the open.
  git::engine_init();
  git_repository* repository = nullptr;
  if (git_repository_open(&repository, folder.c_str()) != 0) {
    return std::unexpected(CommandError::git_error("Cannot construct git repo."));
  }
  git_remote* remote = nullptr;
  // The answer is taken before both objects are freed. After a failed lookup `remote` is still
  // null, which git_remote_free accepts, so both outcomes share one cleanup path.
  const bool found = git_remote_lookup(&remote, repository, "zentrova") == 0;
  git_remote_free(remote);
  git_repository_free(repository);
  return found;
}

}  // namespace

std::expected<bool, CommandError> is_deployable(const git::Repository& repo) {
  log::debug(kTarget, "Check if repo is deployable: {}", git::debug_text(repo));
  auto base = git::get_app_data_dir();
  if (!base) return std::unexpected(base.error());
  return has_zentrova_remote(*base, repo);
}

}  // namespace varnu::platform_git
