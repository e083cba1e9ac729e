#include "varnu/text/utf8.hpp"

#include <gtest/gtest.h>

namespace varnu::text {
namespace {

TEST(Utf8Lossy, ReplacesEachMaximalInvalidPartOnce) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"ok", "ok"},
      {"", ""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC3", "\xEF\xBF\xBD"},  // cut short at the end
      {"\xE2\x82"
       "x",
       "\xEF\xBF\xBD"
       "x"},                                                     // a truncated sequence is one part
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},                          // so is one cut off at the end
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong form
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
      {"\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a lone continuation byte is a part of its own
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_lossy(c.bytes), c.text);
}

TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {std::string_view("a\0b", 3), true},
      {"\xC2\x80", true},               // U+0080, the smallest of two bytes
      {"\xDF\xBF", true},               // U+07FF
      {"\xE0\xA0\x80", true},           // U+0800
      {"\xED\x9F\xBF", true},           // U+D7FF, just below the surrogates
      {"\xEE\x80\x80", true},           // U+E000, just above them
      {"\xEF\xBF\xBD", true},           // U+FFFD
      {"\xF0\x90\x80\x80", true},       // U+10000
      {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
      {"\xC0\x80", false},              // overlong NUL
      {"\xC1\xBF", false},              // overlong
      {"\xE0\x9F\xBF", false},          // overlong
      {"\xF0\x8F\xBF\xBF", false},      // overlong
      {"\xED\xA0\x80", false},          // surrogate
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xF5\x80\x80\x80", false},      // no such lead byte
      {"\xF8\x88\x80\x80\x80", false},  // five-byte form
      {"\x80", false},                  // continuation without lead
      {"\xC3", false},                  // cut short
      {"\xE2\x82", false},              // cut short
      {"\xC3(", false},                 // lead without continuation
      {"\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(std::string(c.bytes));
  }
}

// The page counts a text in UTF-16 code units: one for each character up to U+FFFF, two for one
// above it.
TEST(Utf8OffsetOfUtf16, CountsAsThePageDoes) {
  const std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  struct Case {
    std::size_t units;
    std::optional<std::size_t> offset;
  };
  const Case cases[] = {
      {0, 0},
      {1, 1},
      {2, 3},
      {3, 6},
      {4, std::nullopt},  // between the halves of the pair
      {5, 10},
      {6, 11},
      {7, std::nullopt},  // past the end
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_offset_of_utf16(text, c.units), c.offset) << c.units;

  // Long runs of ASCII go eight bytes at a time, up to and across a wider character.
  const std::string code = std::string(21, 'x') + "\xE2\x82\xAC" + std::string(9, 'y');
  EXPECT_EQ(utf8_offset_of_utf16(code, 21), 21U);
  EXPECT_EQ(utf8_offset_of_utf16(code, 22), 24U);
  EXPECT_EQ(utf8_offset_of_utf16(code, 31), 33U);
  EXPECT_EQ(utf8_offset_of_utf16(code, 32), std::nullopt);
}

}  // namespace
}  // namespace varnu::text
