#pragma once
// Enumerated folder entries, judged as the enumeration reports them.

#include <dirent.h>

namespace varnu::editor {

// A folder that is not a symbolic link; a link to a folder is not a folder here.
bool is_real_directory(int dir_fd, const dirent& entry);

}  // namespace varnu::editor
