#pragma once
// The clone of a platform project's repository from the platform's git host over SSH, into the
// project's staging folder (see replace_folder.hpp), with the one remote "zentrova".

#include <expected>
#include <filesystem>

#include "src/_git/replace_folder.hpp"
#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/project.hpp"

namespace varnu::platform_git {

inline constexpr std::string_view kCloneTarget = "varnu_lib::_git::clone_project";

// git@<git host>:<repository>.git, the repository text unchanged.
std::string platform_remote_url(std::string_view repository);

// Clones the project into `staging.staged`, making the staging folder; the caller puts the clone
// in the place of `destination`. `base` is the workspace (its .ssh folder holds the key pair).
// Blocks until the clone ends. Every failure is logged and answered as code 5, "Cancelled
// operation."; the staging folder is gone again then, and nothing at the destination is touched.
std::expected<void, zentrova::model::ErrorResponse> clone_platform_repository(
    const std::filesystem::path& base, const zentrova::model::Project& project,
    const std::filesystem::path& destination, const Staging& staging);

}  // namespace varnu::platform_git
