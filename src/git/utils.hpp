#pragma once
// The workspace: the application data folder, whose direct sub-folders are the repositories, and
// the making of new project folders in it.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "src/lib/command_error.hpp"
#include "zentrova/model/runner.hpp"

namespace varnu::git {

inline constexpr std::string_view kUtilsTarget = "varnu_lib::git::utils";

// The application data folder, which is also the workspace: every direct sub-folder is a
// repository. Neither creates the folder nor tests that it exists. On failure it logs the Debug
// line "Failed to get app_data_dir" under `log_target`.
std::expected<std::filesystem::path, CommandError> resolve_app_data_folder(
    std::string_view log_target);

// The shared resolver, logging under varnu_lib::git::utils.
std::expected<std::filesystem::path, CommandError> get_app_data_dir();

// A fresh random version-4 UUID as 36 lower-case characters: the name of every folder the
// program creates in the workspace.
std::string new_folder_name();

// Makes a new project folder (and the workspace above it when missing). `label` serves the first
// log line only.
std::expected<std::filesystem::path, CommandError> create_project_folder(
    zentrova::model::Runner label);

// The first 32-bit field of `name` read as a UUID, in decimal; a name that is no UUID gets the
// field of a fresh random one.
std::string short_name_from_id(std::string_view name);

// A path as log lines and answers show it: bytes that are not UTF-8 become U+FFFD.
std::string display_path(const std::filesystem::path& path);

}  // namespace varnu::git
