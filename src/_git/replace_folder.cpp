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

std::string system_text(int error) {
  return std::generic_category().message(error);
}

}  // namespace

std::expected<Replacement, std::string> replace_folder(const fs::path& staged,
                                                       const fs::path& destination) {
  // Both names are plain entries of one folder; the moves happen beneath its descriptor, so no
  // link on the way to that folder can send them elsewhere once it is open.
  auto folder = shell::files::open_root(destination.parent_path().string());
  if (!folder) return std::unexpected(system_text(folder.error()));
  const int at = folder->get();
  const std::string staged_name = staged.filename().string();
  const std::string destination_name = destination.filename().string();

  struct stat before {};
  if (::fstatat(at, destination_name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return std::unexpected(system_text(errno));
    if (::renameat2(at, staged_name.c_str(), at, destination_name.c_str(), RENAME_NOREPLACE) != 0) {
      return std::unexpected(system_text(errno));
    }
    return Replacement{};
  }
  // A link is moved as a link: rename never follows one.
  const std::string aside_name = staged_name + ".old";
  if (::renameat(at, destination_name.c_str(), at, aside_name.c_str()) != 0) {
    return std::unexpected(system_text(errno));
  }
  if (::renameat2(at, staged_name.c_str(), at, destination_name.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    ::renameat(at, aside_name.c_str(), at, destination_name.c_str());
    return std::unexpected(system_text(error));
  }
  // remove_all takes a link away as a link.
  std::error_code ec;
  fs::remove_all(destination.parent_path() / aside_name, ec);
  if (ec) return Replacement{true, ec.message()};
  return Replacement{true, std::nullopt};
}

}  // namespace varnu::platform_git
