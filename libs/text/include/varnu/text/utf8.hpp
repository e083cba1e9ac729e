#pragma once

#include <string>
#include <string_view>

namespace varnu::text {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` as UTF-8 text: every maximal part that is not well-formed UTF-8 becomes one U+FFFD (the
// Unicode standard's "maximal subpart" rule, as browsers decode).
std::string utf8_lossy(std::string_view bytes);

}  // namespace varnu::text
