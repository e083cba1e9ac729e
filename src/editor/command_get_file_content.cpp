/*
 * Confines the page's path, then reads only the place that confinement returned. A refused path,
 * an unreadable file and invalid UTF-8 all end as nullopt.
 */
#include "src/editor/command_target.hpp"
#include "src/editor/commands.hpp"
#include "src/editor/fc.hpp"
#include "src/editor/workspace_path.hpp"
#include "varnu/log/log.hpp"

namespace varnu::editor {

std::optional<std::string> get_file_content(std::string_view file_path) {
  log::debug(kCommandTarget, "get_file_content called with file_path: {}", file_path);
  auto file = confine_file(file_path);
  if (!file) return std::nullopt;
  auto text = fc::read_text_file(*file);
  if (text) log::debug(kCommandTarget, "get_file_content result length: {}", text->size());
  return text;
}

}  // namespace varnu::editor
