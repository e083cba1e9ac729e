#pragma once
// Text helpers for names and contents that come from the disk as bytes: strict UTF-8 checking,
// lossy decoding for display, and the quoted debug form that log lines use for texts.

#include <string>
#include <string_view>

namespace varnu::git {

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The text in double quotes with `"` and `\` escaped, line feed, carriage return, tab and NUL as
// \n \r \t \0, and other control characters as \u{hex}.
std::string debug_quoted(std::string_view text);

}  // namespace varnu::git
