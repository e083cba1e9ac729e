#include "src/editor/commands.hpp"
#include "src/editor/file_drafts.hpp"

namespace varnu::editor {
namespace {

// One set of drafts lives for the whole process, created on first use, so successive changes find
// the earlier text.
FileDrafts& drafts() {
  static FileDrafts kept;
  return kept;
}

}  // namespace

std::string write_file_change(const FileChange& change) {
  const auto answer = drafts().write_change(
      change, [&](std::string_view text) { return write_file(change.file_path, text); });
  // No value means the change did not apply.
  return answer.value_or("STALE");
}

}  // namespace varnu::editor
