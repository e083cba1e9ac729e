#pragma once
// The commands that work with the platform's git host: the clone of a platform project, the
// deployability check and the deployment by push. The clone and the deployment wait on the git
// host for as long as it takes, so they run as tasks of the runtime's blocking pool; the check
// only reads local files and runs on a worker.

#include <expected>
#include <string>

#include "src/git/repository.hpp"
#include "src/lib/command_error.hpp"
#include "zentrova/model/account.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/network/environment.hpp"

namespace varnu::platform_git {

// Clones the project's repository into the workspace folder named after the project, replacing
// what was there only once the clone is complete.
std::expected<void, CommandError> clone_project(const zentrova::model::Project& project);

// Whether the repository at the `path` of `repo` has a remote "zentrova".
std::expected<bool, CommandError> is_deployable(const git::Repository& repo);

// Records a deployment of the project's current main (or master) commit on the platform, pushes
// it to the git host's main, and records the outcome.
std::expected<void, CommandError> deploy_project(zentrova::network::Environment environment,
                                                 const std::string& access_token,
                                                 const zentrova::model::Project& project,
                                                 const zentrova::model::User& user);

}  // namespace varnu::platform_git
