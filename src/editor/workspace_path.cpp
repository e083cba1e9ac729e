#include "src/editor/workspace_path.hpp"

#include <sys/stat.h>

#include <system_error>

#include "src/git/utils.hpp"

namespace varnu::editor {
namespace {

namespace fs = std::filesystem;
using Confined = std::expected<fs::path, std::string>;

constexpr std::string_view kOutside = "the path is outside the workspace's repositories";

// How deep below the workspace an entry must lie.
enum class Depth {
  RepositoryOrBelow,  // the repository folder itself counts
  BelowRepository,
};

std::expected<fs::path, std::string> workspace_root() {
  auto dir = git::get_app_data_dir();
  if (!dir) return std::unexpected("the workspace is unknown");
  std::error_code ec;
  auto root = fs::canonical(*dir, ec);
  if (ec) return std::unexpected(ec.message());
  return root;
}

bool is_real_directory(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// `resolved` holds no link, `.` or `..`; decide by its components below the workspace root.
Confined check_inside(const fs::path& root, fs::path resolved, Depth depth) {
  const std::string& text = resolved.native();
  const std::string& prefix = root.native();
  if (text.size() <= prefix.size() + 1 || !text.starts_with(prefix) || text[prefix.size()] != '/') {
    return std::unexpected(std::string(kOutside));
  }
  const std::string_view rest = std::string_view(text).substr(prefix.size() + 1);
  const std::size_t slash = rest.find('/');
  const std::string_view repository = rest.substr(0, slash);
  if (repository == ".ssh") return std::unexpected(std::string(kOutside));
  if (slash == std::string_view::npos) {
    // A direct entry of the workspace: only a repository folder, never a store file.
    if (depth == Depth::BelowRepository || !is_real_directory(resolved)) {
      return std::unexpected(std::string(kOutside));
    }
  } else if (!is_real_directory(root / std::string(repository))) {
    return std::unexpected(std::string(kOutside));
  }
  return resolved;
}

// The page's text as a path: absolute, without NUL (which would cut the path the system sees
// short of the one checked here).
std::expected<fs::path, std::string> page_path_of(std::string_view page_path) {
  if (page_path.empty() || page_path.front() != '/') {
    return std::unexpected("the path is not absolute");
  }
  if (page_path.find('\0') != std::string_view::npos) {
    return std::unexpected("the path holds a NUL character");
  }
  return fs::path(page_path);
}

// The folder holding the entry resolved, the entry's own name kept; trailing slashes dropped.
std::expected<fs::path, std::string> resolve_parent(fs::path path) {
  std::string text = path.native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  path = text;
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") {
    return std::unexpected(std::string(kOutside));
  }
  std::error_code ec;
  const fs::path parent = fs::canonical(path.parent_path(), ec);
  if (ec) return std::unexpected(ec.message());
  return parent / name;
}

}  // namespace

std::expected<fs::path, std::string> confine_folder(std::string_view page_path) {
  auto path = page_path_of(page_path);
  if (!path) return path;
  auto root = workspace_root();
  if (!root) return root;
  std::error_code ec;
  const fs::path resolved = fs::canonical(*path, ec);
  if (ec) return std::unexpected(ec.message());
  return check_inside(*root, resolved, Depth::RepositoryOrBelow);
}

std::expected<fs::path, std::string> confine_file(std::string_view page_path) {
  auto path = page_path_of(page_path);
  if (!path) return path;
  auto root = workspace_root();
  if (!root) return root;
  std::error_code ec;
  fs::path resolved = fs::canonical(*path, ec);
  if (ec) {
    // A new file: its folder must exist inside, and the name must not be a link to nowhere
    // (writing through it would create its target wherever it points).
    if (fs::is_symlink(fs::symlink_status(*path))) return std::unexpected(ec.message());
    auto entry = resolve_parent(*path);
    if (!entry) return entry;
    resolved = *entry;
  }
  return check_inside(*root, resolved, Depth::BelowRepository);
}

std::expected<fs::path, std::string> confine_entry(std::string_view page_path,
                                                   bool allow_repository) {
  auto path = page_path_of(page_path);
  if (!path) return path;
  auto root = workspace_root();
  if (!root) return root;
  auto entry = resolve_parent(*path);
  if (!entry) return entry;
  return check_inside(*root, *entry,
                      allow_repository ? Depth::RepositoryOrBelow : Depth::BelowRepository);
}

}  // namespace varnu::editor
