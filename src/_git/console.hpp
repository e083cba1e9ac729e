#pragma once
// Plain diagnostic lines on the process's standard output, beside the log: what a clone or a
// push is doing, and what the git host said. Much of it is the host's or the platform's text and
// may reach a terminal, so what could drive one is shown as an escape rather than sent.

#include <string>
#include <string_view>

namespace varnu::platform_git {

// `text` with its control characters written as the log writes them (\u{1b}, \0, …), except a
// carriage return, with which progress text redraws its line, and a tab.
std::string terminal_text(std::string_view text);

// Writes `terminal_text(line)` and a line feed in one piece and flushes.
void print_line(std::string_view line);

}  // namespace varnu::platform_git
