/*
 * One left-to-right pass serves all three public functions, which differ only in whether a
 * malformed escape is kept or refused and whether "+" becomes a blank.
 */
#include "varnu/text/percent.hpp"

#include "varnu/text/hex.hpp"

namespace varnu::text {
namespace {

// The byte of the escape that starts at `text[at]` (a "%"), or none when it is malformed.
std::optional<char> escaped_byte(std::string_view text, std::size_t at) {
  // Both digits must lie inside the text: for "%4", 0 + 2 >= 2 stops before reading past the end.
  if (at + 2 >= text.size()) return std::nullopt;
  const auto high = hex_digit_value(text[at + 1]);
  const auto low = hex_digit_value(text[at + 2]);
  if (!high || !low) return std::nullopt;
  return static_cast<char>(*high << 4 | *low);
}

enum class Malformed { Keep, Refuse };

std::optional<std::string> decode(std::string_view text, Malformed malformed, bool plus_is_blank) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (const auto byte = escaped_byte(text, i)) {
        out.push_back(*byte);
        // With the loop's own step this passes the whole escape, so output is never decoded again:
        // "%2541" gives "%41".
        i += 2;
        continue;
      }
      if (malformed == Malformed::Refuse) return std::nullopt;
    }
    out.push_back(plus_is_blank && c == '+' ? ' ' : c);
  }
  return out;
}

}  // namespace

std::string percent_decode_keeping_malformed(std::string_view text) {
  // Only Refuse makes decode return none, so under Keep there is a value to dereference.
  return *decode(text, Malformed::Keep, false);
}

std::optional<std::string> percent_decode_refusing_malformed(std::string_view text) {
  return decode(text, Malformed::Refuse, false);
}

std::string form_decode(std::string_view text) {
  return *decode(text, Malformed::Keep, true);
}

}  // namespace varnu::text
