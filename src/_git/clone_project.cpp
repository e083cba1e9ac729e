/*
 * Clones a project's repository over SSH into the staging folder. The project and the destination
 * are checked first, then the staging folder is made, and only then does libgit2 connect, with
 * callbacks for the remote, the SSH access and the transfer. Each failure gives the caller the
 * same Cancel error, so the printed and logged lines are what tells the causes apart.
 */
#include "src/_git/clone_project.hpp"

#include <git2.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "src/_git/console.hpp"
#include "src/_git/ssh_access.hpp"
#include "src/git/engine.hpp"
#include "src/git/transfer_watch.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"

namespace varnu::platform_git {
namespace {

namespace fs = std::filesystem;
using zentrova::model::ErrorCode;
using zentrova::model::ErrorResponse;

ErrorResponse cancelled() {
  return zentrova::model::make_error_response(ErrorCode::Cancel);
}

// libgit2 proposes "origin"; the deployment looks for "zentrova".
int create_zentrova_remote(git_remote** out, git_repository* repository, const char* /*name*/,
                           const char* url, void* /*payload*/) {
  return git_remote_create(out, repository, "zentrova", url);
}

// Only an absent destination, a folder or a link to one can make way for the clone.
std::expected<void, std::string> can_be_replaced(const fs::path& destination) {
  std::error_code ec;
  // symlink_status looks at the entry itself, so a dangling link is not taken for an absent
  // destination; it fails the directory test below, which follows links.
  const auto entry = fs::symlink_status(destination, ec);
  // Tested before ec, because an absent path can set ec as well.
  if (entry.type() == fs::file_type::not_found) return {};
  if (ec) return std::unexpected(ec.message());
  if (fs::is_directory(fs::status(destination, ec))) return {};
  return std::unexpected(
      fmt::format("'{}' exists and is not a directory", git::display_path(destination)));
}

// The staging folder, new: whatever an earlier clone left there was cleared before.
std::expected<void, std::string> make_staging_folder(const Staging& staging) {
  // mkdir fails with EEXIST if the folder is still there, so a clone does not start among
  // leftovers. Mode 0700 gives access to its owner alone.
  if (::mkdir(staging.folder.c_str(), 0700) != 0) return std::unexpected(std::strerror(errno));
  return {};
}

}  // namespace

std::string platform_remote_url(std::string_view repository) {
  // The scp-like form has a colon after the host and no scheme: "team/app" becomes git@, the host,
  // then ":team/app.git".
  return fmt::format("git@{}:{}.git", git_host(), repository);
}

std::expected<void, ErrorResponse> clone_platform_repository(
    const fs::path& base, const zentrova::model::Project& project, const fs::path& destination,
    const Staging& staging) {
  print_line(zentrova::model::project_debug(project));
  if (!project.repository) return std::unexpected(cancelled());
  const std::string url = platform_remote_url(*project.repository);
  print_line(fmt::format("Cloning {} into {}", url, git::display_path(destination)));
  // Checked before the download, so a plain file in the way is reported without waiting for a
  // clone that could not be used.
  if (auto replaceable = can_be_replaced(destination); !replaceable) {
    log::error(kCloneTarget, "Cannot clone: {}", replaceable.error());
    return std::unexpected(cancelled());
  }
  if (auto made = make_staging_folder(staging); !made) {
    log::error(kCloneTarget, "Cannot clone: {}", made.error());
    return std::unexpected(cancelled());
  }

  git::engine_init();
  git_clone_options options;
  git_clone_options_init(&options, GIT_CLONE_OPTIONS_VERSION);
  // The fields are set after the init call, which fills the whole struct with defaults and would
  // wipe them.
  options.remote_cb = create_zentrova_remote;
  SshAccess access{.app_dir = base, .port = 22, .log_target = kCloneTarget};
  use_ssh_access(options.fetch_opts.callbacks, access);
  git::TransferWatch::follow(options.fetch_opts.callbacks);
  const git::TransferWatch watch(base);
  git_repository* repository = nullptr;
  const int cloned = git_clone(&repository, url.c_str(), staging.staged.c_str(), &options);
  if (cloned != 0) {
    log::error(kCloneTarget, "Cannot clone: {}", git::last_engine_error(cloned).debug());
    (void)remove_staging(staging);
    return std::unexpected(cancelled());
  }
  // This frees the handle only; the clone stays on disk in the staging folder for the caller to
  // move.
  git_repository_free(repository);
  print_line("Clone complete");
  return {};
}

}  // namespace varnu::platform_git
