#pragma once
// The file work behind the editor's commands. Everything here is reached through descriptors
// already confined to the workspace (see workspace_path.hpp); these functions write no log
// lines.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "varnu/shell/confined_files.hpp"

namespace varnu::editor::fc {

// The entries of the open folder `folder`, in the order the system enumerates them, as the
// compact JSON text of FileEntry objects {"name","kind","path"}; `path` is `folder_path` (the
// page's text) followed directly by the name. Fails with the system's text when the folder
// cannot be enumerated.
std::expected<std::string, std::string> list_folder(std::string_view folder_path,
                                                    shell::Descriptor folder);

// The whole content of a regular file when it is UTF-8 text. A folder, device, pipe or link is
// never read (nor waited on).
std::optional<std::string> read_text_file(const shell::files::Place& file);

// Replaces the file's content with `content`, or creates the file in its existing folder: "OK" or
// "ERROR". The file is replaced whole (see confined_files.hpp): a failed or killed write leaves
// the old content and nothing else. An existing file keeps its mode, owner and group, and is
// written only where the program's user may write it.
std::string write_text_file(const shell::files::Place& file, std::string_view content);

// Removes the folder `file.name` with everything in it, or a link there itself. Never follows a
// link, and leaves a file alone: what could be removed before a failure stays removed.
void remove_tree(const shell::files::Place& entry);

}  // namespace varnu::editor::fc
