#pragma once

#include <string>

namespace varnu {

// A random version-4 UUID (RFC 4122) from the system's random source, in its 36-character
// lower-case hyphenated form.
std::string new_uuid_v4();

}  // namespace varnu
