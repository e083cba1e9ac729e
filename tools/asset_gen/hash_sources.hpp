#pragma once
// Content-security-policy hash sources of scripts and styles.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnu::asset_gen {

// "'sha256-" + the padded Base64 text of the SHA-256 digest + "'": 53 characters.
std::string sha256_source(std::span<const std::uint8_t> bytes);

// The text of every inline script (a script element without a src attribute) and of every style
// element of an HTML page, in document order. Comments are skipped.
std::vector<std::string_view> inline_blocks(std::string_view html);

}  // namespace varnu::asset_gen
