/*
 * Lists the names in an open folder, without "." and "..", in the order the system gives them.
 */
#include <dirent.h>
#include <fcntl.h>

#include <cerrno>

#include "varnu/shell/confined_files.hpp"

namespace varnu::shell::files {

std::expected<std::vector<std::string>, int> names_in(int folder) {
  // Opened afresh, so the read position of the caller's descriptor stays untouched.
  Descriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return std::unexpected(errno);
  DIR* dir = ::fdopendir(fd.get());
  if (dir == nullptr) return std::unexpected(errno);
  fd.release();  // the enumeration owns it now
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; only errno tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Saved before closedir can change it.
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return std::unexpected(error);
  return names;
}

}  // namespace varnu::shell::files
