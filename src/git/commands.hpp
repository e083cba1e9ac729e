#pragma once
// The git commands of the workspace, as plain functions the dispatcher calls. git_init runs on
// the main thread; the others run in a task of the asynchronous runtime.

#include <expected>
#include <string>
#include <string_view>

#include "src/lib/command_error.hpp"
#include "varnu/shell/runtime.hpp"
#include "zentrova/model/runner.hpp"

namespace varnu::git {

// A new repository of the runner named by `runner` ("NodeJs", "Ruby", "Swift") in a new
// workspace folder; answers the folder's path.
std::expected<std::string, CommandError> git_init(std::string_view runner);

// Clones `repo_url` into a new workspace folder on the blocking pool; answers `repo_url` itself.
std::expected<std::string, CommandError> git_clone(shell::Runtime& runtime, std::string repo_url);

// Clones the template repository of `runner` into a new workspace folder on the blocking pool.
std::expected<void, CommandError> init_project(shell::Runtime& runtime,
                                               zentrova::model::Runner runner);

// Clones `repo_url` into a new workspace folder on the calling thread.
std::expected<void, CommandError> ssh_clone(std::string_view repo_url);

}  // namespace varnu::git
