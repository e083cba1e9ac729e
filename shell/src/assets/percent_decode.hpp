#pragma once
// Percent-decoding of URL paths into UTF-8 text.

#include <string>
#include <string_view>

namespace varnu::shell::assets {

// Decodes every "%XY" escape; a "%" not followed by two hex digits stays as it is. Byte
// sequences of the result that are not UTF-8 become U+FFFD, one for each maximal invalid part.
std::string percent_decode_lossy(std::string_view text);

// `bytes` with every maximal part that is not UTF-8 replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace varnu::shell::assets
