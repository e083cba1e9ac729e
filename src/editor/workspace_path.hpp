#pragma once
// Paths from the page reach the disk only inside a repository of the workspace: a direct
// sub-folder of the application data folder, or anything below one. The data folder itself, its
// stores and its `.ssh` folder are never reachable, and neither is anything a `..` or a symbolic
// link would lead to outside the repositories.
//
// The page's text is resolved once, links followed, and checked; the command then works only
// through folder descriptors opened beneath the workspace with no link on the way (see
// varnu/shell/confined_files.hpp). A folder swapped for a link after the check makes the command
// fail; it never leads it outside.

#include <expected>
#include <string>
#include <string_view>

#include "varnu/shell/confined_files.hpp"

namespace varnu::editor {

using shell::files::Place;

// The folder `page_path` names, links followed, open for reading: a repository folder or a
// folder below one.
std::expected<shell::Descriptor, std::string> confine_folder(std::string_view page_path);

// The file `page_path` names, links followed: its folder and its name there. The file may be
// missing as long as its folder lies inside a repository; a link whose target is missing is
// refused, and so is a path that ends in "/" (it names a folder, as the system reads it).
std::expected<Place, std::string> confine_file(std::string_view page_path);

// What a removal removes.
enum class Removal {
  File,    // an entry below a repository folder; a path that ends in "/" is refused
  Folder,  // an entry below a repository folder, or a repository folder; final "/" ignored
};

// The entry `page_path` names itself, a final link not followed: its folder and its name.
std::expected<Place, std::string> confine_entry(std::string_view page_path, Removal removal);

}  // namespace varnu::editor
