#pragma once
// The commands that work with the platform's git host: the clone of a platform project, the
// deployability check and the deployment by push. Each runs in a task of the asynchronous
// runtime and hands its long git work to the blocking pool.

#include <expected>
#include <string>

#include "src/lib/command_error.hpp"
#include "varnu/shell/json.hpp"
#include "varnu/shell/runtime.hpp"
#include "zentrova/model/account.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/network/environment.hpp"

namespace varnu::platform_git {

// Clones the project's repository into the workspace folder named after the project, replacing
// what was there only once the clone is complete.
std::expected<void, CommandError> clone_project(shell::Runtime& runtime,
                                                const zentrova::model::Project& project);

// Whether the repository at the `path` of `repo` (a Repository record) has a remote "zentrova".
std::expected<bool, CommandError> is_deployable(const shell::Json& repo);

// Records a deployment of the project's current main (or master) commit on the platform, pushes
// it to the git host's main, and records the outcome.
std::expected<void, CommandError> deploy_project(shell::Runtime& runtime,
                                                 zentrova::network::Environment environment,
                                                 const std::string& access_token,
                                                 const zentrova::model::Project& project,
                                                 const zentrova::model::User& user);

}  // namespace varnu::platform_git
