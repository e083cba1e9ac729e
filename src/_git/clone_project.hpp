#pragma once
// The clone of a platform project's repository from the platform's git host over SSH, into a
// staging folder of the workspace, with the one remote "zentrova".

#include <expected>
#include <filesystem>

#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/project.hpp"

namespace varnu::platform_git {

inline constexpr std::string_view kCloneTarget = "varnu_lib::_git::clone_project";

// git@<git host>:<repository>.git, the repository text unchanged.
std::string platform_remote_url(std::string_view repository);

// Clones the project into a new hidden folder beside `destination` and answers that folder; the
// caller puts it in the destination's place. `base` is the workspace (its .ssh folder holds the
// key pair). Blocks until the clone ends. Every failure is logged and answered as code 5,
// "Cancelled operation."; nothing at the destination is touched.
std::expected<std::filesystem::path, zentrova::model::ErrorResponse> clone_platform_repository(
    const std::filesystem::path& base, const zentrova::model::Project& project,
    const std::filesystem::path& destination);

}  // namespace varnu::platform_git
