#include "src/git/local_objects.hpp"

#include <git2.h>

#include <optional>
#include <string>
#include <system_error>

#include "varnu/log/log.hpp"

namespace varnu::git {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "varnu_lib::git::clone";
constexpr std::string_view kFileScheme = "file://";

// The folder a file:// URL names. URLs with escapes are left to the transport, which decodes them.
std::optional<fs::path> local_path(std::string_view url) {
  if (!url.starts_with(kFileScheme)) return std::nullopt;
  const std::string_view path = url.substr(kFileScheme.size());
  if (!path.starts_with('/') || path.find('%') != std::string_view::npos) return std::nullopt;
  return fs::path(path);
}

// The objects folder of the repository at `path` (bare or with a working tree).
std::optional<fs::path> objects_folder(const fs::path& path) {
  git_repository* source = nullptr;
  if (git_repository_open_ext(&source, path.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0) {
    return std::nullopt;
  }
  fs::path objects = fs::path(git_repository_commondir(source)) / "objects";
  git_repository_free(source);
  return objects;
}

// Regular files and folders only: a link inside the source's store is not followed.
bool copy_tree(const fs::path& from, const fs::path& to) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(from, error), end; !error && it != end;
       it.increment(error)) {
    const fs::file_status status = it->symlink_status(error);
    if (error) return false;
    const fs::path target = to / it->path().lexically_relative(from);
    if (fs::is_directory(status)) {
      fs::create_directories(target, error);
    } else if (fs::is_regular_file(status)) {
      fs::copy_file(it->path(), target, fs::copy_options::skip_existing, error);
    }
    if (error) return false;
  }
  return !error;
}

}  // namespace

void copy_local_objects(std::string_view url, git_repository* repository) {
  const auto path = local_path(url);
  if (!path) return;
  const auto from = objects_folder(*path);
  if (!from) return;
  const fs::path to = fs::path(git_repository_commondir(repository)) / "objects";
  if (!copy_tree(*from, to)) {
    log::debug(kTarget, "The source's objects were not all copied; the fetch transfers them.");
  }
}

}  // namespace varnu::git
