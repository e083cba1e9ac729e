#pragma once
// A deployment: the current commit of main (or master) is recorded on the platform as started,
// pushed to the git host's main through the remote "zentrova", and recorded as done or failed.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "zentrova/model/account.hpp"
#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/network/environment.hpp"

namespace varnu::platform_git {

inline constexpr std::string_view kDeployTarget = "varnu_lib::_git::desktop_deploy";

struct BranchHead {
  std::string branch;     // "main" or "master"
  std::string commit_id;  // 40 lower-case hexadecimal digits
};

// The current branch of the repository in `folder` and its commit. Every other state (no
// repository, no commit yet, a detached HEAD, another branch) is code 5, "Cancelled operation.".
std::expected<BranchHead, zentrova::model::ErrorResponse> head_commit_on_main(
    const std::filesystem::path& folder);

// Pushes the local `branch` to main on the remote "zentrova", signing in with the key pair of
// `base`. Prints the host's progress lines; a reference the host rejects fails the push with the
// host's reason. The other failure texts start "Failed to open repository: ", "Cannot find
// deployment remote: " or "Push failed: ".
std::expected<void, std::string> push_main_branch(const std::filesystem::path& folder,
                                                  const std::filesystem::path& base,
                                                  std::string_view branch);

// The whole deployment of `project`'s working copy in `base`, on the calling thread, which waits
// on the platform and the git host in turn.
std::expected<void, zentrova::model::ErrorResponse> deploy_repository(
    const std::filesystem::path& base, zentrova::network::Environment environment,
    const std::string& access_token, const zentrova::model::Project& project,
    const zentrova::model::User& user);

}  // namespace varnu::platform_git
