#pragma once
// The editor's commands, as plain functions the dispatcher calls. All but the listing run on the
// main thread. Paths from the page are confined to the repositories of the workspace.

#include <optional>
#include <string>
#include <string_view>

namespace varnu::editor {

// A new NodeJs repository in a new workspace folder: its path, or "ERROR".
std::string create_project();

}  // namespace varnu::editor
