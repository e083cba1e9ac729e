#pragma once
// Independent readings of stored tables for the tests: the window size a brotli stream declares,
// a one-shot decode, and the hash source of a file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace varnu::test {

// The window size (WBITS) in the stream header.
int brotli_window_bits(std::span<const std::uint8_t> stream);

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream);

// "'sha256-<Base64 of the digest>'".
std::string sha256_hash_source(std::span<const std::uint8_t> bytes);

}  // namespace varnu::test
