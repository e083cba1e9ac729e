#pragma once
// File names come from the disk as bytes; where one is shown as text, bytes that are not UTF-8
// become U+FFFD.

#include <string>
#include <string_view>

namespace varnu::git {

// `bytes` with every ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace varnu::git
