#pragma once

#include <cstdint>
#include <optional>

namespace varnu::text {

// The value of one hex digit, in either case; none for any other character.
std::optional<std::uint8_t> hex_digit_value(char c);

}  // namespace varnu::text
