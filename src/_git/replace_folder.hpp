#pragma once
// A new working copy takes the place of the old one only once it is complete, so a failed clone
// never costs the user the folder they had. The clone is put together in a staging folder beside
// the project's folder, ".<name>.clone", which holds the new working copy ("new") and, for the
// moment of the swap, the old one ("old"). The staging folder holds no project of its own, so the
// repository listing, which looks only at the workspace's direct sub-folders, never shows what is
// in it; what a killed clone leaves there is cleared by the next clone of the project.

#include <expected>
#include <filesystem>
#include <string>

namespace varnu::platform_git {

struct Staging {
  std::filesystem::path folder;  // .<name>.clone beside the project's folder
  std::filesystem::path staged;  // the new working copy, in `folder`
  std::filesystem::path aside;   // what stood in the project's place, during the swap
};

// The staging folder of the project folder `destination`.
Staging staging_for(const std::filesystem::path& destination);

// Removes the staging folder with everything in it (a link there goes as a link), working beneath
// the workspace's descriptor: however deep the tree, no link in it is followed.
std::expected<void, std::string> remove_staging(const Staging& staging);

// Clears what an interrupted clone left. When the kill came between the two moves of the swap,
// the old working copy is out of its place while nothing stands there: it goes back first. The
// rest is deleted.
std::expected<void, std::string> clear_interrupted_clone(const Staging& staging,
                                                         const std::filesystem::path& destination);

// Moves the complete clone `staging.staged` to `destination`. What stood there (a folder, or a
// link, which is moved as a link, its target untouched) moves to `staging.aside` first, and back
// again if the clone cannot take its place. Answers whether something stood there; deleting the
// staging folder with what it still holds is the caller's.
std::expected<bool, std::string> replace_folder(const Staging& staging,
                                                const std::filesystem::path& destination);

}  // namespace varnu::platform_git
