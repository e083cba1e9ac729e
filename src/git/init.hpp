#pragma once
// A new repository: the runner's starter file, then an empty repository with a working tree.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "src/git/git_error.hpp"
#include "src/lib/command_error.hpp"

namespace varnu::git {

// Writes the starter file of `runner` ("NodeJs", "Ruby" or "Swift") into the existing `folder`
// and initialises a repository there whose HEAD names `main`, or the branch the user's git
// configuration sets as init.defaultBranch. Nothing is staged. Answers
// "Successfully initialized git repository at <folder>".
std::expected<std::string, GitError> init_repository(std::string_view runner,
                                                     const std::filesystem::path& folder);

}  // namespace varnu::git

namespace varnu::git {

// The steps `git_init` and `create_project` share: a new project folder in the workspace (the
// workspace created when missing) holding a new repository of `runner`, logged under
// `log_target`. Answers the folder.
std::expected<std::filesystem::path, CommandError> create_repository_folder(
    std::string_view runner, std::string_view log_target);

}  // namespace varnu::git
