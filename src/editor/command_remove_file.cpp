#include <unistd.h>

#include "src/editor/commands.hpp"
#include "src/editor/workspace_path.hpp"
#include "varnu/log/log.hpp"

namespace varnu::editor {
namespace {
constexpr std::string_view kTarget = "varnu_lib::editor::command_remove_file";
}

std::string remove_file(std::string_view file_path) {
  log::debug(kTarget, "remove_file called with file_path: {}", file_path);
  // unlink, not a generic remove: a folder at the path must stay, even an empty one.
  if (auto entry = confine_entry(file_path, Removal::File)) {
    ::unlinkat(entry->folder.get(), entry->name.c_str(), 0);
  }
  log::debug(kTarget, "remove_file completed for file_path: {}", file_path);
  return "OK";
}

}  // namespace varnu::editor
