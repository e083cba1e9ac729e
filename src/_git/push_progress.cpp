/*
 * Cuts progress text into lines without carrying anything over between calls, so a line split
 * across two pieces comes out as two.
 */
#include "src/_git/push_progress.hpp"

#include "varnu/text/utf8.hpp"

namespace varnu::platform_git {

std::vector<std::string> progress_lines(std::string_view text) {
  std::vector<std::string> lines;
  if (!text::is_valid_utf8(text)) return lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    // "a\r\nb\r" gives "a" and "b\r": only a carriage return before a line feed belongs to the
    // line end.
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  return lines;
}

}  // namespace varnu::platform_git
