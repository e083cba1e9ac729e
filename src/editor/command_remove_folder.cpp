/*
 * Resolves the path to a parent folder and an entry name, then removes the tree there. A refused
 * path or a plain file leaves the disk unchanged.
 */
#include "src/editor/commands.hpp"
#include "src/editor/fc.hpp"
#include "src/editor/workspace_path.hpp"
#include "varnu/log/log.hpp"

namespace varnu::editor {
namespace {
constexpr std::string_view kTarget = "varnu_lib::editor::command_remove_folder";
}

std::string remove_folder(std::string_view folder_path) {
  log::debug(kTarget, "remove_folder called with folder_path: {}", folder_path);
  if (auto entry = confine_entry(folder_path, Removal::Folder)) fc::remove_tree(*entry);
  return "OK";
}

}  // namespace varnu::editor
