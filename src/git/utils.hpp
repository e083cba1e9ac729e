#pragma once

#include <expected>
#include <filesystem>

#include "src/lib/command_error.hpp"

namespace varnu::git {

// The application data folder, which is also the workspace: every direct sub-folder is a
// repository. Neither creates the folder nor tests that it exists.
std::expected<std::filesystem::path, CommandError> get_app_data_dir();

}  // namespace varnu::git
