#pragma once
// A new working copy takes the place of the old one only once it is complete, so a failed clone
// never costs the user the folder they had.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace varnu::platform_git {

struct Replacement {
  bool replaced = false;                     // something stood at the destination before
  std::optional<std::string> cleanup_error;  // and it could not be deleted afterwards
};

// Moves the folder `staged` to `destination`, two entries of one folder. What stood there (a
// folder, or a link, which is moved and deleted as a link, its target untouched) moves aside first,
// and is deleted once the new folder is in place; if the new folder cannot be put there, the old
// one moves back.
std::expected<Replacement, std::string> replace_folder(const std::filesystem::path& staged,
                                                       const std::filesystem::path& destination);

}  // namespace varnu::platform_git
