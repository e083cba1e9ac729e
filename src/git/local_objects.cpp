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

// Whether the repository keeps every object its history reaches in its own store. A shallow or
// partial repository lacks some, and one with alternates borrows some from another store; a copy
// of its store would hold the tips a fetch asks for, the fetch would then send nothing, and the
// clone would end without the missing objects or tied to a store that is not its own.
bool holds_its_whole_history(git_repository* source, const fs::path& objects) {
  if (git_repository_is_shallow(source) != 0) return false;
  std::error_code error;
  if (fs::exists(objects / "info" / "alternates", error) || error) return false;
  // A partial repository names the remote that promises its missing objects, as git reads it.
  git_config* config = nullptr;
  if (git_repository_config_snapshot(&config, source) != 0) return false;
  bool partial = false;
  git_config_foreach_match(
      config, R"(^(extensions\.partialclone|remote\..*\.promisor)$)",
      [](const git_config_entry* entry, void* found) {
        int promised = 1;
        if (std::string_view(entry->name).starts_with("remote.")) {
          git_config_parse_bool(&promised, entry->value);
        }
        *static_cast<bool*>(found) |= promised != 0;
        return 0;
      },
      &partial);
  git_config_free(config);
  return !partial;
}

// The objects folder of the repository at `path` (bare or with a working tree), when it holds
// the repository's whole history.
std::optional<fs::path> objects_folder(const fs::path& path) {
  git_repository* source = nullptr;
  if (git_repository_open_ext(&source, path.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0) {
    return std::nullopt;
  }
  fs::path objects = fs::path(git_repository_commondir(source)) / "objects";
  const bool whole = holds_its_whole_history(source, objects);
  git_repository_free(source);
  if (!whole) return std::nullopt;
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
