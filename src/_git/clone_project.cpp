#include "src/_git/clone_project.hpp"

#include <git2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "src/_git/console.hpp"
#include "src/_git/ssh_access.hpp"
#include "src/git/engine.hpp"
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
  const auto entry = fs::symlink_status(destination, ec);
  if (entry.type() == fs::file_type::not_found) return {};
  if (ec) return std::unexpected(ec.message());
  if (fs::is_directory(fs::status(destination, ec))) return {};
  return std::unexpected(
      fmt::format("'{}' exists and is not a directory", git::display_path(destination)));
}

// A new folder beside `destination`. Its name starts with a dot, which no project name does, so
// it never meets a project's folder.
std::expected<fs::path, std::string> make_staging_folder(const fs::path& destination) {
  std::string pattern =
      (destination.parent_path() / ("." + destination.filename().string() + ".clone-XXXXXX"))
          .string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(std::strerror(errno));
  return fs::path(pattern);
}

}  // namespace

std::string platform_remote_url(std::string_view repository) {
  return fmt::format("git@{}:{}.git", git_host(), repository);
}

std::expected<fs::path, ErrorResponse> clone_platform_repository(
    const fs::path& base, const zentrova::model::Project& project, const fs::path& destination) {
  print_line(zentrova::model::project_debug(project));
  if (!project.repository) return std::unexpected(cancelled());
  const std::string url = platform_remote_url(*project.repository);
  if (auto replaceable = can_be_replaced(destination); !replaceable) {
    log::error(kCloneTarget, "Cannot clone: {}", replaceable.error());
    return std::unexpected(cancelled());
  }
  auto staging = make_staging_folder(destination);
  if (!staging) {
    log::error(kCloneTarget, "Cannot clone: {}", staging.error());
    return std::unexpected(cancelled());
  }
  print_line(fmt::format("Cloning {} into {}", url, git::display_path(destination)));

  git::engine_init();
  git_clone_options options;
  git_clone_options_init(&options, GIT_CLONE_OPTIONS_VERSION);
  options.remote_cb = create_zentrova_remote;
  SshAccess access{.app_dir = base, .port = 22, .log_target = kCloneTarget};
  use_ssh_access(options.fetch_opts.callbacks, access);
  git_repository* repository = nullptr;
  const int cloned = git_clone(&repository, url.c_str(), staging->c_str(), &options);
  if (cloned != 0) {
    log::error(kCloneTarget, "Cannot clone: {}", git::last_engine_error(cloned).debug());
    std::error_code ignored;
    fs::remove_all(*staging, ignored);
    return std::unexpected(cancelled());
  }
  git_repository_free(repository);
  print_line("Clone complete");
  return std::move(*staging);
}

}  // namespace varnu::platform_git
