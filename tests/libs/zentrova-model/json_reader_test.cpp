/*
 * Covers the JSON reader in two layers. The parser turns text into a Value tree that keeps
 * repeated keys, number kinds and positions; the record reader then matches that tree against a
 * field list. The small Sample record drives the second layer, both from text and from nlohmann
 * values. Errors found in text carry a line and column, while those from nlohmann values have
 * none, so many cases compare the whole displayed string.
 */
#include "zentrova/model/json_reader.hpp"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zentrova::model::json {
namespace {

// Has one field for each reader used here: i32, string and optional i64. The defaulted comparison
// lets a whole read result be checked at once.
struct Sample {
  std::int32_t id = 0;
  std::string name;
  std::optional<std::int64_t> size;
  friend bool operator==(const Sample&, const Sample&) = default;
};

std::expected<Sample, Error> read_sample(const Value& value) {
  // The order of this list matters: it gives the positions for the array form and decides which
  // missing field is named first. It is static constexpr, so one table serves all calls.
  static constexpr std::array fields{
      required<&Sample::id, read_i32>("id"),
      required<&Sample::name, read_string>("name"),
      optional<&Sample::size, read_i64>("size"),
  };
  return read_record(value, "Sample", fields);
}

std::expected<Sample, Error> sample_from(std::string_view text) {
  return read_text(text, read_sample);
}

TEST(JsonParse, KeepsRepeatedKeysNumberKindsAndPlaces) {
  // The integer 18446744073709551616 is 2^64, one more than an unsigned 64-bit value can hold, so
  // it is kept as a Float. The surrogate pair d83d, de00 joins into one character of four UTF-8
  // bytes.
  auto parsed =
      parse(R"({"a":1,"a":-2,"b":1.5,"c":18446744073709551616,"d":"\u00e9\ud83d\ude00"})");
  ASSERT_TRUE(parsed.has_value());
  const auto& members = parsed->value.members;
  ASSERT_EQ(members.size(), 5u);
  EXPECT_EQ(members[0].key, "a");
  EXPECT_EQ(members[1].key, "a");
  EXPECT_EQ(members[1].value.kind, Value::Kind::Integer);
  EXPECT_TRUE(members[1].value.negative);
  EXPECT_EQ(members[2].value.kind, Value::Kind::Float);
  EXPECT_EQ(members[3].value.kind, Value::Kind::Float);
  EXPECT_EQ(members[4].value.text, "\xC3\xA9\xF0\x9F\x98\x80");
  // Columns count from 1 and ends are inclusive: the brace is 1, the key with its quotes 2 to 4,
  // the colon 5, and the one-digit value both starts and ends at 6.
  EXPECT_EQ(members[0].key_end, (Position{1, 4}));
  EXPECT_EQ(members[0].value.start, (Position{1, 6}));
  EXPECT_EQ(members[0].value.end, (Position{1, 6}));
  EXPECT_FALSE(parsed->trailing.has_value());
}

// Numbers too small for a normal double are read as the nearest subnormal number or zero, as
// any JSON reader does; only numbers too large for a double are refused.
TEST(JsonParse, ReadsTinyNumbersAsTheNearestDouble) {
  struct Case {
    std::string_view text;
    double number;
  };
  // The smallest subnormal is about 4.94e-324. 0.0004e-320 equals 4e-324, which is nearer to that
  // than to zero, so it rounds up, while 1e-400 is far below half of it and becomes zero.
  const Case cases[] = {
      {"5e-324", 4.9406564584124654e-324},
      {"2.2250738585072009e-308", 2.2250738585072009e-308},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"0.0004e-320", 4.9406564584124654e-324},
  };
  for (const auto& c : cases) {
    auto parsed = parse(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error().display();
    EXPECT_EQ(parsed->value.kind, Value::Kind::Float) << c.text;
    EXPECT_EQ(parsed->value.number, c.number) << c.text;
    // The equality above can't tell -0.0 from 0.0, so the sign bit is compared separately.
    EXPECT_EQ(std::signbit(parsed->value.number), std::signbit(c.number)) << c.text;
  }
}

TEST(JsonParse, SyntaxFaultsNameTheirPlace) {
  struct Case {
    std::string_view text;
    std::string_view display;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"01", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1e999", "number out of range at line 1 column 5"},
      {"-1.8e308", "number out of range at line 1 column 8"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"\"a\nb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\xC3\x28\"", "invalid unicode code point at line 1 column 2"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
  };
  for (const auto& c : cases) {
    auto parsed = parse(c.text);
    ASSERT_FALSE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed.error().display(), c.display) << c.text;
  }
}

TEST(JsonParse, DeepNestingIsRefusedNotRecursedInto) {
  // Nothing closes these brackets, so a parser that went to the end would report EOF; the
  // recursion error shows that it stopped on the way. A depth of 100 must still be accepted.
  std::string deep(100000, '[');
  auto parsed = parse(deep);
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error().description, "recursion limit exceeded");
  EXPECT_TRUE(parse(std::string(100, '[') + std::string(100, ']')).has_value());
}

TEST(JsonError, DisplayAndDebugForms) {
  Error placed{"missing field `id`", Position{1, 2}};
  EXPECT_EQ(placed.display(), "missing field `id` at line 1 column 2");
  EXPECT_EQ(placed.debug(), "Error(\"missing field `id`\", line: 1, column: 2)");
  Error unplaced{"invalid type: null, expected i32", std::nullopt};
  EXPECT_EQ(unplaced.display(), "invalid type: null, expected i32");
  EXPECT_EQ(unplaced.debug(), "Error(\"invalid type: null, expected i32\")");
}

TEST(ReadRecord, ObjectAndArrayFormsReadAlike) {
  Sample expected{7, "x", std::nullopt};
  // Key order is free, and a null size equals an absent one. The "id" inside the unknown "other"
  // key must not be taken for the record's own id.
  EXPECT_EQ(sample_from(R"({"name":"x","id":7})"), expected);
  EXPECT_EQ(sample_from(R"({"name":"x","id":7,"size":null,"other":[{"id":"no"}]})"), expected);
  EXPECT_EQ(sample_from(R"([7,"x",null])"), expected);
  // 9007199254740993 is 2^53 + 1, which a double can't hold, so this fails if integers ever pass
  // through floating point.
  EXPECT_EQ(sample_from(R"([7,"x",9007199254740993])"), (Sample{7, "x", 9007199254740993}));
}

TEST(ReadRecord, FailuresGiveTheFixedTextsAndPlaces) {
  struct Case {
    std::string_view text;
    std::string_view display;
  };
  // A value fault points at the value's last byte, a duplicate at the closing quote of the second
  // key, and a missing field at the closing brace. A repeated size is refused even when both are
  // null. In the last case the bad id wins over the trailing x, because the record is read before
  // the rest of the text is judged.
  const Case cases[] = {
      {"{}", "missing field `id` at line 1 column 2"},
      {R"({"size":1})", "missing field `id` at line 1 column 10"},
      {R"({"id":1,"name":"a","name":"b"})", "duplicate field `name` at line 1 column 25"},
      {R"({"id":1,"name":"a","size":null,"size":null})",
       "duplicate field `size` at line 1 column 37"},
      {R"({"id":"x","name":"a"})", "invalid type: string \"x\", expected i32 at line 1 column 9"},
      {R"({"id":null,"name":"a"})", "invalid type: null, expected i32 at line 1 column 10"},
      {R"({"id":2147483648,"name":"a"})",
       "invalid value: integer `2147483648`, expected i32 at line 1 column 16"},
      {R"({"id":-2147483649,"name":"a"})",
       "invalid value: integer `-2147483649`, expected i32 at line 1 column 17"},
      {R"({"id":7.0,"name":"a"})",
       "invalid type: floating point `7.0`, expected i32 at line 1 column 9"},
      {R"({"id":1e3,"name":"a"})",
       "invalid type: floating point `1000.0`, expected i32 at line 1 column 9"},
      {R"({"id":1,"name":true})",
       "invalid type: boolean `true`, expected a string at line 1 column 19"},
      {R"({"id":1,"name":"a","size":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 45"},
      {R"([1,"a"])", "invalid length 2, expected struct Sample with 3 elements at line 1 column 7"},
      {R"([1,"a",null,4])", "trailing characters at line 1 column 13"},
      {R"("x")", "invalid type: string \"x\", expected struct Sample at line 1 column 3"},
      {R"({"id":1,"name":"a"} x)", "trailing characters at line 1 column 21"},
      {R"({"id":"x","name":"a"} x)", "invalid type: string \"x\", expected i32 at line 1 column 9"},
  };
  for (const auto& c : cases) {
    auto read = sample_from(c.text);
    ASSERT_FALSE(read.has_value()) << c.text;
    EXPECT_EQ(read.error().display(), c.display) << c.text;
  }
}

// A text field holds at most kStringFieldLimit bytes, from a text and from the bridge alike; the
// failure names the length, never the text.
TEST(ReadRecord, ATextFieldLongerThanTheLimitFailsWithItsLength) {
  // One string sits exactly on the limit and the other is one byte over. The prefix up to the
  // name's value takes 15 columns, then come a quote, 65537 letters and a quote, so the closing
  // quote is at 65554.
  const std::string longest(kStringFieldLimit, 'n');
  const std::string too_long = longest + "n";
  EXPECT_EQ(sample_from(R"({"id":1,"name":")" + longest + "\"}"), (Sample{1, longest, {}}));
  auto read = sample_from(R"({"id":1,"name":")" + too_long + "\"}");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(
      read.error().display(),
      "invalid length 65537, expected a string of at most 65536 bytes at line 1 column 65554");
  auto bridged = read_sample(Value::from_nlohmann(nlohmann::json{{"id", 1}, {"name", too_long}}));
  ASSERT_FALSE(bridged.has_value());
  EXPECT_EQ(bridged.error().display(),
            "invalid length 65537, expected a string of at most 65536 bytes");
}

TEST(ReadRecord, ValuesFromTheCommandBridgeCarryNoPlace) {
  // The id is the lowest i32, which must pass the range check on the negative side.
  auto read =
      read_sample(Value::from_nlohmann(nlohmann::json{{"id", -2147483648LL}, {"name", "n"}}));
  EXPECT_EQ(read, (Sample{-2147483648, "n", std::nullopt}));
  auto missing = read_sample(Value::from_nlohmann(nlohmann::json::object()));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().display(), "missing field `id`");
}

}  // namespace
}  // namespace zentrova::model::json
