#pragma once
// The texts of the files that editors are saving change by change. A large file is written whole
// on every change, but the page sends only what the change replaced: the program keeps the text
// that the editor's last change left and applies the next one to it. A draft names its editor's
// run of changes, and each change its place in that run, so a change is applied only to the text
// it was made on; any other change is stale and the page starts a new draft with the whole text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnu::editor {

// One change: in the text before it, the UTF-16 code units from `from` to `to` become `text`.
// Step 0 starts a draft from the empty text, so it carries the whole file.
struct FileChange {
  std::string_view file_path;
  std::string_view draft;
  std::int32_t step = 0;
  std::int32_t from = 0;
  std::int32_t to = 0;
  std::string_view text;
};

class FileDrafts {
 public:
  // Drafts kept at once; the least recently changed one goes first, and its editor's next change
  // starts again from the whole text.
  static constexpr std::size_t kKept = 4;

  // Writes the whole file, answering "OK" when it now holds `text`.
  using Writer = std::function<std::string(std::string_view text)>;

  // Applies `change` to its draft and hands the draft's whole text to `write`: the writer's
  // answer, or none when the change is stale (an unknown draft, another file, a step out of turn,
  // a range the text does not have). A stale draft, and one whose text could not be written, is
  // forgotten. A new draft of a file replaces the file's older ones.
  std::optional<std::string> write_change(const FileChange& change, const Writer& write);

 private:
  struct Draft {
    std::string id;
    std::string file_path;
    std::int32_t step = 0;
    std::string text;
  };

  std::mutex mutex_;
  std::vector<Draft> drafts_;  // the most recently changed last
};

}  // namespace varnu::editor
