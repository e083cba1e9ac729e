/*
 * Saves a store's bytes to a file that must lie below a given root folder. The path is split into
 * folders and a file name, and the work then proceeds from an open descriptor of the root: the
 * inner folders are made beneath it and the file is replaced inside the last one. A failing step
 * ends the save with a message naming the step and the path.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "varnu/shell/confined_files.hpp"
#include "varnu/shell/store.hpp"

namespace varnu::shell::store {
namespace {

std::string system_error(std::string_view what, const std::filesystem::path& path, int error) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(error));
}

// `Check` and `Replace` share the general message after the switch; the system's error text then
// tells the cases apart.
std::string replace_error(const files::ReplaceError& failure, const std::filesystem::path& path) {
  switch (failure.step) {
    case files::ReplaceStep::Create:
      return system_error("cannot create a file in", path.parent_path(), failure.error);
    case files::ReplaceStep::Write:
      return system_error("cannot write", path, failure.error);
    case files::ReplaceStep::Sync:
      return system_error("cannot sync", path, failure.error);
    case files::ReplaceStep::Check:
    case files::ReplaceStep::Replace:
      break;
  }
  return system_error("cannot replace", path, failure.error);
}

}  // namespace

// Used here for the root folder, which has to exist before it can be opened. Parents are made
// before children, so with only `/a` present, `/a/b/c` takes two mkdir calls.
std::expected<void, std::string> create_private_directories(const std::filesystem::path& dir) {
  if (dir.empty()) return {};
  std::error_code error;
  if (std::filesystem::is_directory(dir, error)) return {};
  if (auto parent = create_private_directories(dir.parent_path()); !parent) return parent;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(system_error("cannot create folder", dir, errno));
  }
  return {};
}

std::expected<void, std::string> save_private_file(const std::filesystem::path& root,
                                                   const std::filesystem::path& path,
                                                   std::string_view bytes) {
  // Tested before anything is created, so a path outside the root leaves no folders behind.
  const auto relative = files::below(root.native(), path.native());
  if (!relative) {
    return std::unexpected(fmt::format("{} lies outside {}", path.string(), root.string()));
  }
  if (auto made = create_private_directories(root); !made) return made;
  auto top = files::open_root(root.native());
  if (!top) return std::unexpected(system_error("cannot open folder", root, top.error()));
  // For a relative part `a/b.dat` the slash is at 1, giving the folder `a` and the name `b.dat`.
  // For plain `b.dat` there is no slash: the folder part is empty and the whole text is the name.
  const std::size_t slash = relative->rfind('/');
  const std::string_view inner =
      slash == std::string_view::npos ? std::string_view() : relative->substr(0, slash);
  auto folder = files::make_folders_beneath(top->get(), inner, 0700);
  if (!folder) {
    return std::unexpected(
        system_error("cannot create folder", path.parent_path(), folder.error()));
  }
  const std::string_view name =
      slash == std::string_view::npos ? *relative : relative->substr(slash + 1);
  auto replaced = files::replace_file(folder->get(), name, bytes, files::Ownership::Private);
  if (!replaced) return std::unexpected(replace_error(replaced.error(), path));
  return {};
}

}  // namespace varnu::shell::store
