#pragma once
// The text a git host sends on its progress channel during a push, cut into the lines shown as
// "Remote: <line>".

#include <string>
#include <string_view>
#include <vector>

namespace varnu::platform_git {

// The lines of one piece of progress text: cut at each line feed, a carriage return right before
// it dropped with it, a last piece without a line feed counted as a line; nothing for an empty
// text or for bytes that are not UTF-8. A lone carriage return stays in its line.
std::vector<std::string> progress_lines(std::string_view text);

}  // namespace varnu::platform_git
