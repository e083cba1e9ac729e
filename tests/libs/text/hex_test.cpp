/*
 * Checks that hex_digit_value gives 0 to 15 for the hex digits in either case and nullopt for
 * other characters.
 */
#include "varnu/text/hex.hpp"

#include <gtest/gtest.h>

namespace varnu::text {
namespace {

TEST(HexDigitValue, ReadsDigitsInEitherCaseAndNothingElse) {
  const std::string_view digits = "0123456789abcdef";
  for (std::size_t value = 0; value < digits.size(); ++value) {
    EXPECT_EQ(hex_digit_value(digits[value]), value) << digits[value];
    const char upper = static_cast<char>(std::toupper(digits[value]));
    EXPECT_EQ(hex_digit_value(upper), value) << upper;
  }
  // The explicit length of 12 keeps the NUL and the byte after it. Several characters sit right
  // beside a valid range, such as '/' before '0' and ':' after '9'.
  for (const char c : std::string_view("gG/:@`xz %\0\xFF", 12)) {
    EXPECT_EQ(hex_digit_value(c), std::nullopt) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace varnu::text
