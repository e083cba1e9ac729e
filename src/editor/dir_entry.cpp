#include "src/editor/dir_entry.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace varnu::editor {

bool is_real_directory(int dir_fd, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  // Some file systems leave the type out of the enumeration; ask without following links.
  struct stat st {};
  return ::fstatat(dir_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace varnu::editor
