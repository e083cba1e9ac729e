#pragma once
// Reading a folder name back as a UUID, for its short display number. New names come from
// varnu::new_uuid_v4 (src/lib/uuid.hpp).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varnu::git {

using UuidBytes = std::array<std::uint8_t, 16>;

// Reads the 32-digit, hyphenated, braced and "urn:uuid:" forms, hex digits in either case.
std::optional<UuidBytes> parse_uuid(std::string_view text);

}  // namespace varnu::git
