#pragma once
// Percent-decoding ("%XY" escapes) into bytes. Callers differ in what a "%" that is not followed by
// two hex digits means, so each policy has its own name.

#include <optional>
#include <string>
#include <string_view>

namespace varnu::text {

// Decodes every "%XY" escape; a malformed one stays in the result as it is.
std::string percent_decode_keeping_malformed(std::string_view text);

// Decodes every "%XY" escape; none when any "%" is not followed by two hex digits.
std::optional<std::string> percent_decode_refusing_malformed(std::string_view text);

// A form-encoded (application/x-www-form-urlencoded) key or value: "+" is a blank, escapes are
// decoded and a malformed one is kept as it is.
std::string form_decode(std::string_view text);

}  // namespace varnu::text
