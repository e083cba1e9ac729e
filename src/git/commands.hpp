#pragma once
// The git commands of the workspace, as plain functions the dispatcher calls. git_init runs on
// the main thread; the others run in a task of the asynchronous runtime.

#include <expected>
#include <string>
#include <string_view>

#include "src/lib/command_error.hpp"
#include "varnu/shell/runtime.hpp"

namespace varnu::git {

// A new repository of the runner named by `runner` ("NodeJs", "Ruby", "Swift") in a new
// workspace folder; answers the folder's path.
std::expected<std::string, CommandError> git_init(std::string_view runner);

}  // namespace varnu::git
