/*
 * Walks relative paths one component at a time from an open folder descriptor, refusing ".." and
 * links at each step so that neither can lead the walk elsewhere. One walk opens what a path
 * names, another creates the missing folders on its way, and a third stops at the parent and hands
 * back the final name unopened. The helpers for absolute paths work on path text instead,
 * resolving links first and then comparing prefixes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "varnu/shell/confined_files.hpp"

namespace varnu::shell::files {
namespace {

// One component of a relative path at a time; empty components (doubled slashes) are skipped.
class Components {
 public:
  explicit Components(std::string_view relative) : rest_(relative) {}

  // A "." is skipped as well, and a leading slash vanishes: "/a//./b" gives "a", then "b", then
  // nothing.
  std::optional<std::string_view> next() {
    while (!rest_.empty()) {
      const std::size_t slash = rest_.find('/');
      const std::string_view part = rest_.substr(0, slash);
      rest_ = slash == std::string_view::npos ? std::string_view() : rest_.substr(slash + 1);
      if (!part.empty() && part != ".") return part;
    }
    return std::nullopt;
  }

 private:
  std::string_view rest_;
};

// Opens one plain name below `folder` without following a link there.
std::expected<Descriptor, int> open_component(int folder, std::string_view name, int flags,
                                              mode_t mode) {
  // Refused even where "a/.." would stay inside the root.
  if (name == "..") return std::unexpected(EXDEV);
  if (name.size() > NAME_MAX) return std::unexpected(ENAMETOOLONG);
  const std::string text(name);
  Descriptor fd(::openat(folder, text.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd) return std::unexpected(errno);
  if ((flags & O_PATH) != 0) {
    // O_PATH with O_NOFOLLOW opens a final link itself instead of refusing it.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(errno);
    if (S_ISLNK(st.st_mode)) return std::unexpected(ELOOP);
  }
  return fd;
}

// O_PATH needs no read permission on the folders passed through, only the right to search them.
constexpr int kFolderStep = O_PATH | O_DIRECTORY;

}  // namespace

std::expected<std::string, int> real_path(std::string_view path) {
  // c_str() would end at the first null byte and a shorter path than the one given would be
  // resolved.
  if (path.find('\0') != std::string_view::npos) return std::unexpected(EINVAL);
  const std::string text(path);
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(text.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return std::unexpected(errno);
  return std::string(resolved.get());
}

// Compares text by whole components: for the root "/a", "/a/b" gives "b", while "/abc" and "/a"
// itself give nothing. A ".." is not interpreted, so both paths should be resolved beforehand.
std::optional<std::string_view> below(std::string_view root, std::string_view path) {
  // The root "/" itself ends in the separator.
  const std::size_t prefix = root.ends_with('/') ? root.size() : root.size() + 1;
  if (path.size() <= prefix || !path.starts_with(root) || path[prefix - 1] != '/') {
    return std::nullopt;
  }
  return path.substr(prefix);
}

std::expected<Descriptor, int> open_root(const std::string& root) {
  Descriptor fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return std::unexpected(errno);
  return fd;
}

std::expected<Descriptor, int> open_beneath(int root, std::string_view relative, int flags,
                                            mode_t mode) {
  // As the system reads a path, a final "/" asks for a folder.
  if (relative.ends_with('/')) flags |= O_DIRECTORY;
  Components parts(relative);
  auto name = parts.next();
  // An empty path, or one made only of "/" and ".", means the root itself.
  if (!name) return open_component(root, ".", flags, mode);
  Descriptor folder;
  int at = root;
  while (true) {
    // Reads one part ahead, because only the last takes the caller's flags: in "a/b/c", a and b
    // are folder steps and c is opened as asked.
    auto next = parts.next();
    if (!next) return open_component(at, *name, flags, mode);
    auto step = open_component(at, *name, kFolderStep, 0);
    if (!step) return step;
    // `folder` owns the descriptor that `at` borrows; the root is never owned here and stays open
    // for the caller.
    folder = std::move(*step);
    at = folder.get();
    name = next;
  }
}

// Folders made before a later step fails are left in place.
std::expected<Descriptor, int> make_folders_beneath(int root, std::string_view relative,
                                                    mode_t mode) {
  Components parts(relative);
  // A fresh descriptor of the root, so the result is the caller's to keep even for an empty path.
  auto folder = open_component(root, ".", O_RDONLY | O_DIRECTORY, 0);
  while (folder) {
    auto name = parts.next();
    if (!name) break;
    auto child = open_component(folder->get(), *name, O_RDONLY | O_DIRECTORY, 0);
    if (!child && child.error() == ENOENT) {
      const std::string text(*name);
      // EEXIST means someone else made the entry in between; the open that follows decides whether
      // it is a folder.
      if (::mkdirat(folder->get(), text.c_str(), mode) != 0 && errno != EEXIST) {
        return std::unexpected(errno);
      }
      child = open_component(folder->get(), *name, O_RDONLY | O_DIRECTORY, 0);
    }
    folder = std::move(child);
  }
  return folder;
}

// The final name need not exist, but its parent must. "a/b/" is refused, since the name after the
// last slash is empty.
std::expected<Place, int> place_beneath(int root, std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? relative : relative.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::unexpected(EINVAL);
  if (name.size() > NAME_MAX) return std::unexpected(ENAMETOOLONG);
  const std::string_view parent =
      slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
  // A read descriptor rather than an O_PATH one, which fsync would refuse.
  auto folder = open_beneath(root, parent, O_RDONLY | O_DIRECTORY);
  if (!folder) return std::unexpected(folder.error());
  return Place{std::move(*folder), std::string(name)};
}

}  // namespace varnu::shell::files
