#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace varnu::asset_gen {

// One brotli stream at the strongest quality with a 22-bit (4 MiB) window, which bounds what a
// decoder has to keep in memory.
std::expected<std::vector<std::uint8_t>, std::string> brotli_compress(
    std::span<const std::uint8_t> plain);

}  // namespace varnu::asset_gen
