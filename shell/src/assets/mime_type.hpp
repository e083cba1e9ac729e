#pragma once
// The MIME type of a served front-end file.

#include <cstdint>
#include <span>
#include <string_view>

namespace varnu::shell::assets {

// SVG goes by its extension (its text carries no signature). Everything else is examined first:
// a PNG image, a WOFF or WOFF2 font and a TrueType font are recognised by their first bytes; the
// rest takes its type from the extension of `path`.
std::string_view mime_type(std::string_view path, std::span<const std::uint8_t> content);

}  // namespace varnu::shell::assets
