#pragma once
// The editor's commands, as plain functions the dispatcher calls. All but the listing run on the
// main thread. Paths from the page are confined to the repositories of the workspace.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/editor/file_drafts.hpp"
#include "src/git/repository.hpp"

namespace varnu::editor {

// The folder's entries as the JSON text of a FileEntry list; a folder that cannot be read, or
// lies outside the workspace's repositories, rejects with the reason.
std::expected<std::string, std::string> open_folder(std::string_view folder_path);

// The file's whole text; nothing when it cannot be read as UTF-8 text (the page then receives
// "UnsupportedFileType").
std::optional<std::string> get_file_content(std::string_view file_path);

// "OK" when the file now holds `content`, else "ERROR".
std::string write_file(std::string_view file_path, std::string_view content);

// write_file with the text that `change` leaves in its draft (see file_drafts.hpp); "STALE",
// writing nothing, when the change cannot be applied to the text it was made on.
std::string write_file_change(const FileChange& change);

// Remove the entry when they may; "OK" in every case.
std::string remove_file(std::string_view file_path);
std::string remove_folder(std::string_view folder_path);

// The repositories of the workspace: its direct, real sub-folders with a UTF-8 name whose
// runner is recognised, in the order the system enumerates them. Never fails; a workspace that
// cannot be read lists nothing.
std::vector<git::Repository> get_list_repositories();

// A new NodeJs repository in a new workspace folder: its path, or "ERROR".
std::string create_project();

}  // namespace varnu::editor
