#include "varnu/text/percent.hpp"

#include <gtest/gtest.h>

namespace varnu::text {
namespace {

// One table for the three decoders: they agree on every well-formed escape and differ only in
// what a malformed one and a "+" mean.
TEST(PercentDecode, EachPolicyOnWellFormedAndMalformedEscapes) {
  struct Case {
    std::string_view text;
    std::string_view keeping;
    std::optional<std::string_view> refusing;
    std::string_view form;
  };
  const Case cases[] = {
      {"plain", "plain", "plain", "plain"},
      {"", "", "", ""},
      {"read%20me", "read me", "read me", "read me"},
      {"caf%C3%a9", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"%2F%2f%25", "//%", "//%", "//%"},
      {"%00", std::string_view("\0", 1), std::string_view("\0", 1), std::string_view("\0", 1)},
      {"%FF", "\xFF", "\xFF", "\xFF"},  // bytes, not yet text
      {"a+b%2B", "a+b+", "a+b+", "a b+"},
      {"100%", "100%", std::nullopt, "100%"},
      {"%4", "%4", std::nullopt, "%4"},
      {"%zz", "%zz", std::nullopt, "%zz"},
      {"%4g%41", "%4gA", std::nullopt, "%4gA"},
      {"%%41", "%A", std::nullopt, "%A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percent_decode_keeping_malformed(c.text), c.keeping) << c.text;
    EXPECT_EQ(percent_decode_refusing_malformed(c.text), c.refusing) << c.text;
    EXPECT_EQ(form_decode(c.text), c.form) << c.text;
  }
}

}  // namespace
}  // namespace varnu::text
