#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnu::text {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` as UTF-8 text: every maximal part that is not well-formed UTF-8 becomes one U+FFFD (the
// Unicode standard's "maximal subpart" rule, as browsers decode).
std::string utf8_lossy(std::string_view bytes);

// The byte offset in well-formed UTF-8 `text` that lies `units` UTF-16 code units from its start
// (the way the page counts a string's length); none past the end or between the two halves of a
// character the page writes as a surrogate pair.
std::optional<std::size_t> utf8_offset_of_utf16(std::string_view text, std::size_t units);

}  // namespace varnu::text
