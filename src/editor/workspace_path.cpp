#include "src/editor/workspace_path.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "src/git/utils.hpp"

namespace varnu::editor {
namespace {

namespace files = shell::files;
using Unexpected = std::unexpected<std::string>;

constexpr std::string_view kOutside = "the path is outside the workspace's repositories";

Unexpected outside() {
  return Unexpected(std::string(kOutside));
}
Unexpected system_error(int error) {
  return Unexpected(std::strerror(error));
}

// The workspace as the commands reach it: its real path, to check page paths against, and its
// open folder, beneath which all work is done.
struct Workspace {
  std::string root;
  shell::Descriptor folder;
};

std::expected<Workspace, std::string> open_workspace() {
  auto dir = git::get_app_data_dir();
  if (!dir) return Unexpected("the workspace is unknown");
  auto root = files::real_path(dir->native());
  if (!root) return system_error(root.error());
  auto folder = files::open_root(*root);
  if (!folder) return system_error(folder.error());
  return Workspace{std::move(*root), std::move(*folder)};
}

// The page's text as a path: absolute, without NUL (which would cut the path the system sees
// short of the one checked here).
std::expected<std::string_view, std::string> page_path_of(std::string_view page_path) {
  if (page_path.empty() || page_path.front() != '/') {
    return Unexpected("the path is not absolute");
  }
  if (page_path.find('\0') != std::string_view::npos) {
    return Unexpected("the path holds a NUL character");
  }
  return page_path;
}

// How deep below the workspace an entry must lie.
enum class Depth {
  RepositoryOrBelow,  // the repository folder itself counts
  BelowRepository,
};

// `resolved` (a real path: no link, `.` or `..`) as a path below the workspace root, when it
// lies in a repository. That the repository is a real folder is left to opening it: every
// folder on the way is opened as a folder, never through a link.
std::expected<std::string, std::string> inside(const Workspace& workspace,
                                               std::string_view resolved, Depth depth) {
  const auto relative = files::below(workspace.root, resolved);
  if (!relative) return outside();
  const std::size_t slash = relative->find('/');
  if (relative->substr(0, slash) == ".ssh") return outside();
  // A direct entry of the workspace is a repository folder at most, never a store file.
  if (slash == std::string_view::npos && depth == Depth::BelowRepository) return outside();
  return std::string(*relative);
}

// The text before the last "/" (the root "/" for a direct entry of it) and after it.
std::pair<std::string, std::string_view> split_last(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return {slash == 0 ? std::string("/") : std::string(path.substr(0, slash)),
          path.substr(slash + 1)};
}

std::expected<Place, std::string> place_of(const Workspace& workspace, std::string_view relative) {
  auto place = files::place_beneath(workspace.folder.get(), relative);
  if (!place) return system_error(place.error());
  return std::move(*place);
}

}  // namespace

std::expected<shell::Descriptor, std::string> confine_folder(std::string_view page_path) {
  auto path = page_path_of(page_path);
  if (!path) return Unexpected(path.error());
  auto workspace = open_workspace();
  if (!workspace) return Unexpected(workspace.error());
  auto resolved = files::real_path(*path);
  if (!resolved) return system_error(resolved.error());
  auto relative = inside(*workspace, *resolved, Depth::RepositoryOrBelow);
  if (!relative) return Unexpected(relative.error());
  auto folder = files::open_beneath(workspace->folder.get(), *relative, O_RDONLY | O_DIRECTORY);
  if (!folder) return system_error(folder.error());
  return std::move(*folder);
}

std::expected<Place, std::string> confine_file(std::string_view page_path) {
  auto path = page_path_of(page_path);
  if (!path) return Unexpected(path.error());
  if (path->ends_with('/')) return system_error(EISDIR);
  auto workspace = open_workspace();
  if (!workspace) return Unexpected(workspace.error());
  auto resolved = files::real_path(*path);
  if (resolved) {
    auto relative = inside(*workspace, *resolved, Depth::BelowRepository);
    if (!relative) return Unexpected(relative.error());
    return place_of(*workspace, *relative);
  }
  if (resolved.error() != ENOENT) return system_error(resolved.error());

  // A new file: its folder must exist inside, and the name must not be a link to nowhere
  // (writing through it would create its target wherever it points).
  const std::string text(*path);
  struct stat st {};
  if (::lstat(text.c_str(), &st) == 0) return system_error(ENOENT);
  const auto [parent, name] = split_last(*path);
  auto folder = files::real_path(parent);
  if (!folder) return system_error(folder.error());
  auto relative = inside(*workspace, *folder, Depth::RepositoryOrBelow);
  if (!relative) return Unexpected(relative.error());
  return place_of(*workspace, *relative + "/" + std::string(name));
}

std::expected<Place, std::string> confine_entry(std::string_view page_path, Removal removal) {
  auto path = page_path_of(page_path);
  if (!path) return Unexpected(path.error());
  std::string_view entry = *path;
  if (removal == Removal::File && entry.ends_with('/')) return system_error(ENOTDIR);
  while (entry.size() > 1 && entry.ends_with('/')) entry.remove_suffix(1);
  auto workspace = open_workspace();
  if (!workspace) return Unexpected(workspace.error());
  const auto [parent, name] = split_last(entry);
  if (name.empty() || name == "." || name == "..") return outside();
  auto folder = files::real_path(parent);
  if (!folder) return system_error(folder.error());
  if (*folder == workspace->root) {
    // A repository folder itself: a real folder of the workspace, never a store or a link.
    struct stat st {};
    const std::string repository(name);
    if (removal != Removal::Folder || name == ".ssh" ||
        ::fstatat(workspace->folder.get(), repository.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode)) {
      return outside();
    }
    return place_of(*workspace, name);
  }
  auto relative = inside(*workspace, *folder, Depth::RepositoryOrBelow);
  if (!relative) return Unexpected(relative.error());
  return place_of(*workspace, *relative + "/" + std::string(name));
}

}  // namespace varnu::editor
