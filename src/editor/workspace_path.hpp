#pragma once
// Paths from the page reach the disk only inside a repository of the workspace: a direct
// sub-folder of the application data folder, or anything below one. The data folder itself, its
// stores and its `.ssh` folder are never reachable, and neither is anything a `..` or a symbolic
// link would lead to outside the repositories.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace varnu::editor {

// The folder `page_path` names, links followed: a repository folder or a folder below one.
std::expected<std::filesystem::path, std::string> confine_folder(std::string_view page_path);

// The file `page_path` names, links followed; it may be missing as long as its folder lies inside
// a repository. A link whose target is missing is refused.
std::expected<std::filesystem::path, std::string> confine_file(std::string_view page_path);

// The entry `page_path` names itself, a final link not followed (what a removal removes): an
// entry below a repository folder, or, when `allow_repository` holds, a repository folder.
std::expected<std::filesystem::path, std::string> confine_entry(std::string_view page_path,
                                                                bool allow_repository);

}  // namespace varnu::editor
