#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "varnu/shell/confined_files.hpp"

namespace varnu::shell::files {
namespace {

// Folders held open at once while a tree is emptied: a tree of any depth leaves the rest of the
// program its descriptors.
constexpr std::size_t kHeldLevels = 16;

// What tells a folder from any other, whatever its name at the moment.
struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

std::optional<FolderId> id_of(int folder) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return std::nullopt;
  return FolderId{st.st_dev, st.st_ino};
}

// Removes everything below the open folder `top`, deepest first, and answers the first error
// met (0 for none). Each sub-folder is opened from its parent's descriptor without following a
// link, so a folder swapped for a link meanwhile is never entered. Only the folders nearest the
// one being emptied stay open; the way back up to a folder closed on the way down goes through
// "..", and only into that very folder: when a folder was moved meanwhile, the removal ends there.
int empty_folder(Descriptor top) {
  struct Level {
    Descriptor folder;  // closed while the level lies far above the one being emptied
    FolderId id;
    std::vector<std::string> names;  // still to remove
    std::string name;                // in the level above
  };
  std::vector<Level> levels;
  int first_error = 0;
  const auto note = [&first_error](int error) {
    // Another process that removed an entry first did the work.
    if (first_error == 0 && error != ENOENT) first_error = error;
  };
  const auto enter = [&](Descriptor folder, std::string name) {
    const auto id = id_of(folder.get());
    if (!id) return note(errno);
    auto names = names_in(folder.get());
    if (!names) return note(names.error());
    levels.push_back({std::move(folder), *id, std::move(*names), std::move(name)});
    if (levels.size() > kHeldLevels) levels[levels.size() - 1 - kHeldLevels].folder.reset();
  };
  enter(std::move(top), {});
  while (!levels.empty()) {
    if (levels.back().names.empty()) {
      const Level done = std::move(levels.back());
      levels.pop_back();
      if (levels.empty()) break;
      Level& parent = levels.back();
      if (!parent.folder) {
        Descriptor up(::openat(done.folder.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!up || id_of(up.get()) != parent.id) {
          // The folder was moved: what lies above it now is no part of the tree.
          const int error = up ? ENOENT : errno;
          return first_error != 0 ? first_error : error;
        }
        parent.folder = std::move(up);
      }
      if (::unlinkat(parent.folder.get(), done.name.c_str(), AT_REMOVEDIR) != 0) note(errno);
      continue;
    }
    Level& level = levels.back();
    std::string name = std::move(level.names.back());
    level.names.pop_back();
    // Files and links go at once; the system answers EISDIR for a folder.
    if (::unlinkat(level.folder.get(), name.c_str(), 0) == 0) continue;
    if (errno != EISDIR) {
      note(errno);
      continue;
    }
    Descriptor child(::openat(level.folder.get(), name.c_str(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!child) {
      note(errno);
      continue;
    }
    enter(std::move(child), std::move(name));
  }
  return first_error;
}

}  // namespace

std::expected<void, int> remove_tree(int folder, std::string_view name_text) {
  const std::string name(name_text);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return std::unexpected(EINVAL);
  }
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? std::expected<void, int>() : std::unexpected(errno);
  }
  // A file or a link goes itself; what a link points to stays.
  if (!S_ISDIR(st.st_mode)) {
    if (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) return {};
    return std::unexpected(errno);
  }
  Descriptor top(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!top) return std::unexpected(errno);
  const int emptied = empty_folder(std::move(top));
  if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return {};
  return std::unexpected(emptied != 0 ? emptied : errno);
}

}  // namespace varnu::shell::files
