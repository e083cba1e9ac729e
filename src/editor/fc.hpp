#pragma once
// The file work behind the editor's commands. Paths here are already confined (see
// workspace_path.hpp); these functions write no log lines.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varnu::editor::fc {

// The folder's direct entries, in the order the system enumerates them, as the compact JSON text
// of FileEntry objects {"name","kind","path"}; `path` is `folder_path` followed directly by the
// name. Fails with the system's text when `folder` cannot be enumerated.
std::expected<std::string, std::string> list_folder(std::string_view folder_path,
                                                    const std::filesystem::path& folder);

// The whole content of a regular file when it is UTF-8 text. A folder, device or pipe is never
// read (nor waited on).
std::optional<std::string> read_text_file(const std::filesystem::path& file);

// Replaces the file's content with `content`, or creates the file in its existing folder: "OK" or
// "ERROR". The new content goes to a temporary file in the same folder that then takes the
// file's place, so a failed write leaves the old content whole; an existing file keeps its mode.
std::string write_text_file(const std::filesystem::path& file, std::string_view content);

}  // namespace varnu::editor::fc
