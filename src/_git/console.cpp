/*
 * Escapes text that came from elsewhere and prints it as flushed lines.
 */
#include "src/_git/console.hpp"

#include <cstdio>

#include "varnu/log/escape.hpp"

namespace varnu::platform_git {

std::string terminal_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  // Each round escapes the run before the next \r or \t, then copies that character raw: "a\tb"
  // takes two rounds.
  while (!text.empty()) {
    const std::size_t kept = text.find_first_of("\r\t");
    log::append_escaped(shown, text.substr(0, kept));
    if (kept == std::string_view::npos) break;
    shown += text[kept];
    text.remove_prefix(kept + 1);
  }
  return shown;
}

void print_line(std::string_view line) {
  std::string text = terminal_text(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace varnu::platform_git
