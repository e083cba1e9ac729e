#pragma once
// Version-4 UUIDs: the names of the folders the workspace creates, and the reading of a folder
// name back as a UUID for its short display number.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnu::git {

using UuidBytes = std::array<std::uint8_t, 16>;

// Sixteen bytes from the system random source with the version (4) and variant (10) bits set.
UuidBytes random_uuid_v4();

// The 36-character lower-case hyphenated text.
std::string uuid_text(const UuidBytes& bytes);

// Reads the 32-digit, hyphenated, braced and "urn:uuid:" forms, hex digits in either case.
std::optional<UuidBytes> parse_uuid(std::string_view text);

}  // namespace varnu::git
