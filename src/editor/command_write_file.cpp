/*
 * Confines the path and replaces the file's whole text. A refused path gives "ERROR" without
 * writing, and the log gets the content's length, not the text.
 */
#include "src/editor/command_target.hpp"
#include "src/editor/commands.hpp"
#include "src/editor/fc.hpp"
#include "src/editor/workspace_path.hpp"
#include "varnu/log/log.hpp"

namespace varnu::editor {

std::string write_file(std::string_view file_path, std::string_view content) {
  log::debug(kCommandTarget, "write_file called with file_path: {}, content length: {}", file_path,
             content.size());
  auto file = confine_file(file_path);
  std::string result = file ? fc::write_text_file(*file, content) : "ERROR";
  log::debug(kCommandTarget, "write_file completed for file_path: {}", file_path);
  return result;
}

}  // namespace varnu::editor
