#include "src/_git/replace_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "varnu/shell/confined_files.hpp"

namespace varnu::platform_git {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStagedName = "new";
constexpr const char* kAsideName = "old";

std::string system_text(int error) {
  return std::generic_category().message(error);
}

// The workspace and the staging folder in it, open. The moves happen beneath these descriptors,
// so no link on the way, nor a staging folder that is a link, can send them elsewhere.
struct Folders {
  shell::Descriptor workspace;
  shell::Descriptor staging;
};

std::expected<Folders, int> open_folders(const Staging& staging) {
  auto workspace = shell::files::open_root(staging.folder.parent_path().string());
  if (!workspace) return std::unexpected(workspace.error());
  auto folder = shell::files::open_beneath(workspace->get(), staging.folder.filename().string(),
                                           O_RDONLY | O_DIRECTORY);
  if (!folder) return std::unexpected(folder.error());
  return Folders{std::move(*workspace), std::move(*folder)};
}

// Whether `name` is an entry of the folder `at` (a link counts as itself); the system's error
// when that cannot be told.
std::expected<bool, int> has_entry(int at, const char* name) {
  struct stat status {};
  if (::fstatat(at, name, &status, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno == ENOENT) return false;
  return std::unexpected(errno);
}

}  // namespace

Staging staging_for(const fs::path& destination) {
  const fs::path folder =
      destination.parent_path() / ("." + destination.filename().string() + ".clone");
  return {folder, folder / kStagedName, folder / kAsideName};
}

std::expected<void, std::string> remove_staging(const Staging& staging) {
  auto workspace = shell::files::open_root(staging.folder.parent_path().string());
  if (!workspace) return std::unexpected(system_text(workspace.error()));
  auto removed = shell::files::remove_tree(workspace->get(), staging.folder.filename().string());
  if (!removed) return std::unexpected(system_text(removed.error()));
  return {};
}

std::expected<void, std::string> clear_interrupted_clone(const Staging& staging,
                                                         const fs::path& destination) {
  std::error_code ec;
  const fs::file_type left = fs::symlink_status(staging.folder, ec).type();
  // Nothing there, or a name the system will not look up (too long, say): then the clone cannot
  // make the folder either, and fails as a clone.
  if (left == fs::file_type::not_found || ec) return {};
  if (left == fs::file_type::directory) {
    auto folders = open_folders(staging);
    if (!folders) return std::unexpected(system_text(folders.error()));
    const std::string name = destination.filename().string();
    auto aside = has_entry(folders->staging.get(), kAsideName);
    auto in_place = has_entry(folders->workspace.get(), name.c_str());
    if (!aside) return std::unexpected(system_text(aside.error()));
    if (!in_place) return std::unexpected(system_text(in_place.error()));
    if (*aside && !*in_place &&
        ::renameat2(folders->staging.get(), kAsideName, folders->workspace.get(), name.c_str(),
                    RENAME_NOREPLACE) != 0) {
      return std::unexpected(system_text(errno));
    }
  }
  return remove_staging(staging);
}

std::expected<bool, std::string> replace_folder(const Staging& staging,
                                                const fs::path& destination) {
  auto folders = open_folders(staging);
  if (!folders) return std::unexpected(system_text(folders.error()));
  const int workspace = folders->workspace.get();
  const int stage = folders->staging.get();
  const std::string name = destination.filename().string();

  auto replaced = has_entry(workspace, name.c_str());
  if (!replaced) return std::unexpected(system_text(replaced.error()));
  // A link is moved as a link: rename never follows one.
  if (*replaced && ::renameat(workspace, name.c_str(), stage, kAsideName) != 0) {
    return std::unexpected(system_text(errno));
  }
  if (::renameat2(stage, kStagedName, workspace, name.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    if (*replaced) ::renameat(stage, kAsideName, workspace, name.c_str());
    return std::unexpected(system_text(error));
  }
  return *replaced;
}

}  // namespace varnu::platform_git
