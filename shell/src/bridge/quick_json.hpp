#pragma once
// A fast reader for the page's messages. A message carries whole files (the editor writes the
// full text on every change), and the general JSON parser reads a 5 MB text at about 100 MB/s on
// the main thread; this one reads it at several GB/s. It accepts only what the general parser
// accepts and builds the same value; for anything else (a syntax error, nesting past max_depth,
// an integer too large for 64 bits) it gives no value and the general parser decides.

#include <cstddef>
#include <optional>
#include <string_view>

#include "varnu/shell/json.hpp"

namespace varnu::shell::bridge {

std::optional<Json> read_json_quickly(std::string_view text, std::size_t max_depth);

}  // namespace varnu::shell::bridge
