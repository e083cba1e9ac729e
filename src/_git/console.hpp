#pragma once
// Plain diagnostic lines on the process's standard output, beside the log: what a clone or a
// push is doing, and what the git host said.

#include <string_view>

namespace varnu::platform_git {

// Writes `line` and a line feed in one piece and flushes.
void print_line(std::string_view line);

}  // namespace varnu::platform_git
