#pragma once
// The git commands of the workspace, as plain functions the dispatcher calls. git_init runs on
// the main thread; the clones block their thread until they end, so they run as tasks of the
// runtime's blocking pool.

#include <expected>
#include <string>
#include <string_view>

#include "src/lib/command_error.hpp"
#include "zentrova/model/runner.hpp"

namespace varnu::git {

// A new repository of the runner named by `runner` ("NodeJs", "Ruby", "Swift") in a new
// workspace folder; answers the folder's path.
std::expected<std::string, CommandError> git_init(std::string_view runner);

// Clones `repo_url` into a new workspace folder; answers `repo_url` itself.
std::expected<std::string, CommandError> git_clone(std::string repo_url);

// Clones the template repository of `runner` into a new workspace folder.
std::expected<void, CommandError> init_project(zentrova::model::Runner runner);

// Clones `repo_url` into a new workspace folder.
std::expected<void, CommandError> ssh_clone(std::string_view repo_url);

}  // namespace varnu::git
