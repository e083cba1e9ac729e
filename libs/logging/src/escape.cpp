#include "varnu/log/escape.hpp"

#include <cstdint>

#include <fmt/format.h>

namespace varnu::log {
namespace {

// The length of the escaped character at the start of `rest` and its code point, or 0 when the
// first byte is written as it is.
std::size_t escaped_length(std::string_view rest, char32_t& code) {
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(rest[index]); };
  if (byte(0) < 0x20 || byte(0) == 0x7f) {
    code = byte(0);
    return 1;
  }
  // C1 controls, U+0080 to U+009F: C2 80 to C2 9F.
  if (byte(0) == 0xc2 && rest.size() >= 2 && byte(1) >= 0x80 && byte(1) <= 0x9f) {
    code = byte(1);
    return 2;
  }
  // U+2028 and U+2029: E2 80 A8 and E2 80 A9.
  if (byte(0) == 0xe2 && rest.size() >= 3 && byte(1) == 0x80 &&
      (byte(2) == 0xa8 || byte(2) == 0xa9)) {
    code = 0x2000 + byte(2) - 0x80;
    return 3;
  }
  return 0;
}

}  // namespace

void append_escaped(std::string& out, std::string_view text, std::string_view backslashed) {
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (backslashed.find(c) != std::string_view::npos) {
      out += '\\';
      out += c;
      ++at;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = escaped_length(text.substr(at), code);
    if (length == 0) {
      out += c;
      ++at;
      continue;
    }
    switch (code) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(code));
    }
    at += length;
  }
}

}  // namespace varnu::log
