/*
 * Creates a NodeJs repository folder through the git module and answers with its display path.
 * Failure is the plain text "ERROR", so callers can tell it only by comparing strings.
 */
#include "src/editor/command_target.hpp"
#include "src/editor/commands.hpp"
#include "src/git/init.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"

namespace varnu::editor {
namespace {
constexpr std::string_view kTarget = kCommandTarget;
}

std::string create_project() {
  log::debug(kTarget, "create_project called");
  auto folder = git::create_repository_folder("NodeJs", kTarget);
  if (!folder) return "ERROR";
  const std::string shown = git::display_path(*folder);
  log::debug(kTarget, "Project created successfully at {}", shown);
  return shown;
}

}  // namespace varnu::editor
