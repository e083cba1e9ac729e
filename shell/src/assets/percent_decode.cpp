/*
 * Decoding runs in two passes: escapes first become raw bytes, and only the complete byte string
 * is then checked as UTF-8. The order matters because one character may be spread over several
 * escapes: "%C3%A9" is two bytes but a single "é".
 */
#include "assets/percent_decode.hpp"

#include <cstdint>
#include <optional>

namespace varnu::shell::assets {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or, when there is none, the
// negated length of the maximal prefix that could still have started one (at least 1).
int utf8_sequence(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  // Reads the first byte unconditionally, so `s` must not be empty.
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  int length = 0;
  // These bounds narrow only the second byte, where overlong forms, surrogates and too large
  // values show; later bytes get the full range back.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return -i;
    const std::uint8_t next = byte(static_cast<std::size_t>(i));
    // The offending byte is not counted, so it is read again as a possible start: E2 41 gives -1,
    // then "A".
    if (next < low || next > high) return -i;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const int length = utf8_sequence(bytes);
    if (length > 0) {
      text.append(bytes.substr(0, static_cast<std::size_t>(length)));
    } else {
      text.append(kReplacement);
    }
    // The length is never 0, so each round consumes input and the loop ends.
    bytes.remove_prefix(static_cast<std::size_t>(length > 0 ? length : -length));
  }
  return text;
}

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_value(text[i + 1]);
      const auto low = hex_value(text[i + 2]);
      if (high && low) {
        bytes.push_back(static_cast<char>(*high * 16 + *low));
        // Skips both digits, so decoded output is not decoded again: "%2541" becomes "%41".
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return utf8_lossy(bytes);
}

}  // namespace varnu::shell::assets
