/*
 * Turns each change into a write of the whole file: the draft leaves the shared list before the
 * edit and returns only after the writer answers "OK", so every early return forgets it.
 */
#include "src/editor/file_drafts.hpp"

#include <algorithm>
#include <utility>

#include "varnu/text/utf8.hpp"

namespace varnu::editor {
namespace {

// The byte range of `text` that UTF-16 units `from` to `to` cover.
std::optional<std::pair<std::size_t, std::size_t>> byte_range(std::string_view text,
                                                              std::int32_t from, std::int32_t to) {
  if (from < 0 || to < from) return std::nullopt;
  const auto start = text::utf8_offset_of_utf16(text, static_cast<std::size_t>(from));
  if (!start) return std::nullopt;
  // Counted from `start`: in "é1", units 1 to 2 give byte offset 2 and length 1.
  const auto length =
      text::utf8_offset_of_utf16(text.substr(*start), static_cast<std::size_t>(to - from));
  if (!length) return std::nullopt;
  return std::pair{*start, *length};
}

}  // namespace

std::optional<std::string> FileDrafts::write_change(const FileChange& change, const Writer& write) {
  // Held during `write` too, so the writer must not call back into this object.
  std::lock_guard lock(mutex_);
  auto found = std::find_if(drafts_.begin(), drafts_.end(),
                            [&](const Draft& draft) { return draft.id == change.draft; });
  Draft draft;
  if (found != drafts_.end()) {
    draft = std::move(*found);
    drafts_.erase(found);
  }
  if (change.step == 0) {
    std::erase_if(drafts_, [&](const Draft& kept) { return kept.file_path == change.file_path; });
    draft = Draft{std::string(change.draft), std::string(change.file_path), 0, {}};
  } else if (draft.id.empty() || draft.file_path != change.file_path ||
             std::int64_t{draft.step} + 1 != change.step) {
    // The sum above is 64-bit, so a draft at the largest step cannot overflow.
    return std::nullopt;
  }
  const auto range = byte_range(draft.text, change.from, change.to);
  if (!range) return std::nullopt;
  draft.text.replace(range->first, range->second, change.text);
  draft.step = change.step;
  std::string answer = write(draft.text);
  if (answer != "OK") return answer;
  // The front is the draft changed longest ago, since each successful write appends at the back.
  if (drafts_.size() >= kKept) drafts_.erase(drafts_.begin());
  drafts_.push_back(std::move(draft));
  return answer;
}

}  // namespace varnu::editor
