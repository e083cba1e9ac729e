/*
 * Checks the reading of an authorization body with its optional nested records and numeric error
 * code. A good body gives a filled ZrvAuthorization; one fault at any depth gives an error in
 * place of a partly filled record. Faults are compared by description, so their position in the
 * text plays no part here. The last test uses the bytes reader, which must also refuse text that
 * is not valid UTF-8.
 */
#include "zentrova/model/authorization.hpp"

#include <gtest/gtest.h>

namespace zentrova::model {
namespace {

// The dates are read as plain strings, so "yesterday" is accepted, and a negative id is fine
// because the field is a signed i64.
constexpr std::string_view kGithubInfo =
    R"({"id":-5,"login":"l","name":"n","avatar_url":"a","html_url":"h","email":null,"created_at":"yesterday","updated_at":"u"})";

TEST(ZrvAuthorization, ReadsTheFieldsItKnows) {
  auto only_message = zrv_authorization_from_json(R"({"message":"m"})");
  // Only the message is required; the other four members stay empty when their keys are absent.
  EXPECT_EQ(only_message, (ZrvAuthorization{"m", {}, {}, {}, {}}));

  // The unknown key extra is skipped along with the array nested in it, and an explicit null reads
  // as an empty optional, as visibility shows.
  auto full = zrv_authorization_from_json(
      std::string(
          R"({"error_code":1001,"message":"m","extra":[{"a":1}],"user":null,)"
          R"("user_email":{"email":"e","primary":true,"verified":false,"visibility":null},"user_info":)") +
      std::string(kGithubInfo) + "}");
  ASSERT_TRUE(full.has_value()) << full.error().display();
  EXPECT_EQ(full->error_code, ErrorCode::EmailNotVerified);
  EXPECT_EQ(full->user_email, (GithubEmail{"e", true, false, std::nullopt}));
  EXPECT_EQ(full->user_info->id, -5);
  EXPECT_EQ(full->user_info->created_at, "yesterday");

  // By position the error code comes last, behind the three nullable records.
  auto as_array = zrv_authorization_from_json(R"(["m",null,null,null,1004])");
  EXPECT_EQ(as_array, (ZrvAuthorization{"m", {}, {}, {}, ErrorCode::GitHubEmailNotConnected}));
}

TEST(ZrvAuthorization, AccountErrorCodeIsOneOfFour) {
  // The accepted codes have a gap at 1002, so a range check from 1000 to 1004 would let too much
  // through.
  for (int accepted : {1000, 1001, 1003, 1004}) {
    auto read =
        zrv_authorization_from_json(fmt::format(R"({{"message":"m","error_code":{}}})", accepted));
    ASSERT_TRUE(read.has_value()) << accepted;
    EXPECT_EQ(read->error_code, error_code_from_number(accepted));
  }
  struct Case {
    std::string_view value;
    std::string_view description;
  };
  // Two checks run in turn: the number must fit u32, then be one of the four codes. -1 and
  // 4294967296, one above the u32 maximum, fail the first and are reported as integers; 1002
  // passes it and fails the second. 1e3 equals the accepted 1000, but its notation makes it
  // floating point, so it is refused by type and shown as 1000.0.
  const Case cases[] = {
      {"1002", "invalid value: 1002, expected one of: 1000, 1001, 1003, 1004"},
      {"1005", "invalid value: 1005, expected one of: 1000, 1001, 1003, 1004"},
      {"100", "invalid value: 100, expected one of: 1000, 1001, 1003, 1004"},
      {"0", "invalid value: 0, expected one of: 1000, 1001, 1003, 1004"},
      {"2000", "invalid value: 2000, expected one of: 1000, 1001, 1003, 1004"},
      {"-1", "invalid value: integer `-1`, expected u32"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"1001.0", "invalid type: floating point `1001.0`, expected u32"},
      {"1e3", "invalid type: floating point `1000.0`, expected u32"},
      {R"("1001")", "invalid type: string \"1001\", expected u32"},
  };
  for (const auto& c : cases) {
    auto read =
        zrv_authorization_from_json(fmt::format(R"({{"message":"m","error_code":{}}})", c.value));
    ASSERT_FALSE(read.has_value()) << c.value;
    EXPECT_EQ(read.error().description, c.description);
  }
}

TEST(ZrvAuthorization, EveryFaultFailsTheWholeBody) {
  struct Case {
    std::string text;
    std::string_view description;
  };
  // Keys match by exact case, so "Message" is just an unknown key. A repeated key fails even when
  // both values are null, so the reader has to track which keys it has seen, not which values are
  // set. An array needs all five entries, although an object may leave out the error code that is
  // lacking here.
  const Case cases[] = {
      {R"({})", "missing field `message`"},
      {R"({"Message":"m"})", "missing field `message`"},
      {R"({"message":null})", "invalid type: null, expected a string"},
      {R"({"message":5})", "invalid type: integer `5`, expected a string"},
      {R"({"message":"m","user_info":{}})", "missing field `id`"},
      {R"({"message":"m","user":{"id":1,"email":"e","created_at":"2024-03-01T10:00:00Z"}})",
       "missing field `updated_at`"},
      {R"({"message":"m","user_email":{"email":"e","primary":"true","verified":true}})",
       "invalid type: string \"true\", expected a boolean"},
      {R"({"message":"m","user_email":{"email":"e","primary":true,"verified":1}})",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"message":"m","user_info":{"id":9223372036854775808}})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"message":"m","error_code":null,"error_code":null})", "duplicate field `error_code`"},
      {R"({"message":"m"} x)", "trailing characters"},
      {R"(["m",null,null,null])",
       "invalid length 4, expected struct ZrvAuthorization with 5 elements"},
  };
  for (const auto& c : cases) {
    auto read = zrv_authorization_from_json(c.text);
    ASSERT_FALSE(read.has_value()) << c.text;
    EXPECT_EQ(read.error().description, c.description) << c.text;
  }
  // The largest i64 is accepted, one below the id refused above. The email key is left out, and
  // that does not count as missing.
  auto max_id = zrv_authorization_from_json(
      R"({"message":"m","user_info":{"id":9223372036854775807,"login":"l","name":"n","avatar_url":"a","html_url":"h","created_at":"c","updated_at":"u"}})");
  ASSERT_TRUE(max_id.has_value());
  EXPECT_EQ(max_id->user_info->id, 9223372036854775807);
}

TEST(ZrvAuthorization, BytesReaderRefusesInvalidUtf8) {
  // E9 opens a three-byte sequence in UTF-8, but a quote follows it. The same word with C3 A9 is
  // read below, so the encoding alone makes the difference.
  auto read = zrv_authorization_from_bytes("{\"message\":\"caf\xE9\",\"error_code\":1001}");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().description, "invalid unicode code point");
  EXPECT_EQ(
      zrv_authorization_from_bytes("{\"message\":\"caf\xC3\xA9\",\"error_code\":1001}")->error_code,
      ErrorCode::EmailNotVerified);
}

}  // namespace
}  // namespace zentrova::model
