#pragma once
// A folder tree deeper than a path can name, for work that must walk any depth.

#include <filesystem>

namespace varnu::test {

// A chain of `depth` folders named "d" below the folder `top`, each holding an empty file "f". It
// is made level by level through descriptors, so its depth is not bounded by the length a path
// may have. Throws std::runtime_error when a level cannot be made.
void make_folder_chain(const std::filesystem::path& top, int depth);

}  // namespace varnu::test
