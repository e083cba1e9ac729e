#pragma once
// JSON text from outside the program read with a limit on its nesting. Copies, conversions and
// writers of JSON values recurse once per level, so a value nested tens of thousands deep would
// overflow the stack at its first copy; such text is refused where it is read, before anything
// deep is built.

#include <cstddef>
#include <optional>
#include <string_view>

#include "varnu/shell/json.hpp"

namespace varnu::shell {

// The value the text spells (discarded when it is malformed), or nullopt when it nests deeper
// than `max_depth` levels, the outermost value counted.
std::optional<Json> parse_json_within_depth(std::string_view text, std::size_t max_depth);

}  // namespace varnu::shell
