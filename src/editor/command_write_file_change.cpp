#include "src/editor/commands.hpp"
#include "src/editor/file_drafts.hpp"

namespace varnu::editor {
namespace {

FileDrafts& drafts() {
  static FileDrafts kept;
  return kept;
}

}  // namespace

std::string write_file_change(const FileChange& change) {
  const auto text = drafts().apply(change);
  if (!text) return "STALE";
  std::string result = write_file(change.file_path, *text);
  if (result != "OK") drafts().forget(change.draft);
  return result;
}

}  // namespace varnu::editor
