#include <system_error>

#include "src/editor/commands.hpp"
#include "src/editor/workspace_path.hpp"
#include "varnu/log/log.hpp"

namespace varnu::editor {
namespace {
constexpr std::string_view kTarget = "varnu_lib::editor::command_remove_folder";
}

std::string remove_folder(std::string_view folder_path) {
  log::debug(kTarget, "remove_folder called with folder_path: {}", folder_path);
  // remove_all removes a link itself, never what it points to.
  if (auto entry = confine_entry(folder_path, true)) {
    std::error_code ignored;
    std::filesystem::remove_all(*entry, ignored);
  }
  return "OK";
}

}  // namespace varnu::editor
