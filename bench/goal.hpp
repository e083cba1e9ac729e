#pragma once
// One line per measured row: its name, its figures and, where the row has one, its goal and
// whether this run met it. bench/run counts the lines that end in "met)" or "MISSED)" for its
// closing summary, and names the missed ones by the text before the first colon.

#include <fmt/core.h>

#include <cstdio>
#include <string_view>

namespace varnu::bench {

inline void print_row(std::string_view row, std::string_view figures) {
  fmt::print("{}: {}\n", row, figures);
  std::fflush(stdout);
}

inline void print_goal_row(std::string_view row, std::string_view figures, std::string_view goal,
                           bool met) {
  fmt::print("{}: {} (goal {}: {})\n", row, figures, goal, met ? "met" : "MISSED");
  std::fflush(stdout);
}

}  // namespace varnu::bench
