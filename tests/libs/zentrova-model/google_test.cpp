/*
 * Checks how three sign-in records are read from JSON and written back. Tokens and user details
 * come straight from text, while the redirect goes through an nlohmann value first, as an event
 * payload does. Successful reads are compared with the record's written form, which fixes key
 * order and shows absent optionals as null. Failures are compared by description alone, leaving
 * the place out.
 */
#include "zentrova/model/google.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "zentrova/test/record_json.hpp"

namespace zentrova::model {
namespace {

constexpr std::string_view kToken =
    R"({"access_token":"at","expires_in":3599,"scope":"email profile","token_type":"Bearer"})";
constexpr std::string_view kProfile =
    R"({"id":"1","email":"e@x.io","verified_email":true,"name":"N","given_name":"G",)"
    R"("family_name":"F","picture":"p"})";

// Takes the bridge path: nlohmann parses the text and its value is converted before the record is
// read. The text must be valid JSON, since parse throws otherwise. A doubled key can't be tested
// this way, because an nlohmann object holds one value per key.
std::expected<OauthRedirect, json::Error> redirect_from(std::string_view text) {
  return oauth_redirect_from_json(json::Value::from_nlohmann(nlohmann::json::parse(text)));
}

TEST(TokenResponse, ReadsAndWritesEveryKeyInOrder) {
  struct Case {
    std::string_view text;
    std::string_view written;
  };
  // An absent optional and an explicit null both come back as null, while unknown keys such as
  // id_token are skipped with their nested content. The refresh expiry is a string, "604799",
  // although expires_in is an integer and may be negative. In the array form position picks the
  // field, so "9" lands in the refresh expiry.
  const Case cases[] = {
      {kToken, R"({"access_token":"at","expires_in":3599,"refresh_token":null,)"
               R"("refresh_token_expires_in":null,"scope":"email profile","token_type":"Bearer"})"},
      {R"( {"token_type":"Bearer","id_token":{"a":[1,{"b":null}]},"scope":"s","expires_in":-5,)"
       R"("refresh_token":"rt","refresh_token_expires_in":"604799","access_token":"at"} )"
       "\t\r\n",
       R"({"access_token":"at","expires_in":-5,"refresh_token":"rt",)"
       R"("refresh_token_expires_in":"604799","scope":"s","token_type":"Bearer"})"},
      {R"({"access_token":"at","expires_in":60,"refresh_token":null,"scope":"s","token_type":"t"})",
       R"({"access_token":"at","expires_in":60,"refresh_token":null,)"
       R"("refresh_token_expires_in":null,"scope":"s","token_type":"t"})"},
      {R"(["at",1,null,"9","s","t"])",
       R"({"access_token":"at","expires_in":1,"refresh_token":null,)"
       R"("refresh_token_expires_in":"9","scope":"s","token_type":"t"})"},
  };
  for (const auto& c : cases) {
    auto read = token_response_from_json(c.text);
    ASSERT_TRUE(read.has_value()) << c.text << ": " << read.error().display();
    EXPECT_EQ(test::record_json(*read), c.written);
  }
}

TEST(TokenResponse, FailuresNameTheFault) {
  struct Case {
    // Owns its text because most cases are joined with tail at run time; a view would point into a
    // temporary that is gone before the loop runs.
    std::string text;
    std::string_view description;
  };
  // Starts with a comma and closes the object, so it completes a head that is left open after its
  // last value.
  const std::string tail = R"(,"scope":"s","token_type":"t"})";
  // The number 6e1 is whole but counts as a float and is shown as 60.0; 2147483648 is one above
  // the largest i32. A null is fine for refresh_token but a type fault for access_token. In the
  // five-element array "s" and "t" slide into the refresh expiry and scope, which leaves
  // token_type without a value.
  const Case cases[] = {
      {R"({"access_token":"at","expires_in":60.5)" + tail,
       "invalid type: floating point `60.5`, expected i32"},
      {R"({"access_token":"at","expires_in":6e1)" + tail,
       "invalid type: floating point `60.0`, expected i32"},
      {R"({"access_token":"at","expires_in":"60")" + tail,
       R"(invalid type: string "60", expected i32)"},
      {R"({"access_token":"at","expires_in":2147483648)" + tail,
       "invalid value: integer `2147483648`, expected i32"},
      {R"({"access_token":"at","expires_in":1,"refresh_token_expires_in":604799)" + tail,
       "invalid type: integer `604799`, expected a string"},
      {R"({"access_token":"at","access_token":"at","expires_in":1)" + tail,
       "duplicate field `access_token`"},
      {R"({"access_token":"at","expires_in":1,"refresh_token":"a","refresh_token":"a")" + tail,
       "duplicate field `refresh_token`"},
      {R"({"access_token":"at","expires_in":1,"scope":"s"})", "missing field `token_type`"},
      {R"({"access_token":null,"expires_in":1)" + tail, "invalid type: null, expected a string"},
      {R"(["at",1,null,"s","t"])",
       "invalid length 5, expected struct TokenResponse with 6 elements"},
      {R"("at")", R"(invalid type: string "at", expected struct TokenResponse)"},
      {std::string(kToken) + "x", "trailing characters"},
  };
  for (const auto& c : cases) {
    auto read = token_response_from_json(c.text);
    ASSERT_FALSE(read.has_value()) << c.text;
    EXPECT_EQ(read.error().description, c.description) << c.text;
  }
}

TEST(UserInfo, ReadsSevenFieldsAndSkipsTheRest) {
  auto read = user_info_from_json(
      R"({"locale":"en","hd":{"x":[1,2]},"picture":"p","family_name":"F","given_name":"G",)"
      R"("name":"N \"q\" \\ \u0001\u007f é","verified_email":false,"email":"e@x.io","id":"1"})");
  ASSERT_TRUE(read.has_value()) << read.error().display();
  EXPECT_EQ(test::record_json(*read),
            "{\"id\":\"1\",\"email\":\"e@x.io\",\"verified_email\":false,"
            "\"name\":\"N \\\"q\\\" \\\\ \\u0001\x7f é\",\"given_name\":\"G\","
            "\"family_name\":\"F\",\"picture\":\"p\"}");
  EXPECT_EQ(user_info_from_json(kProfile)->verified_email, true);

  struct Case {
    std::string_view text;
    std::string_view description;
  };
  // The first text lacks both name and picture, and the earlier field in record order is the one
  // named. With {"id":1} the wrong type is reported ahead of the six missing fields.
  const Case cases[] = {
      {R"({"id":"1","email":"e","verified_email":true,"given_name":"G","family_name":"F"})",
       "missing field `name`"},
      {R"({"id":"1","email":"e","verified_email":true,"name":"N","family_name":"F","picture":"p"})",
       "missing field `given_name`"},
      {R"({"id":"1","email":"e","verified_email":"true","name":"N","given_name":"G",)"
       R"("family_name":"F","picture":"p"})",
       R"(invalid type: string "true", expected a boolean)"},
      {R"({"id":1})", "invalid type: integer `1`, expected a string"},
      {R"(["1","e",true,"N","G","F"])",
       "invalid length 6, expected struct UserInfo with 7 elements"},
  };
  for (const auto& c : cases) {
    auto failed = user_info_from_json(c.text);
    ASSERT_FALSE(failed.has_value()) << c.text;
    EXPECT_EQ(failed.error().description, c.description) << c.text;
  }
}

TEST(OauthRedirect, ReadsTheEventPayloadBackAsWritten) {
  // The code holds a quote, a backslash and a newline, so the round trip also proves that escaping
  // and unescaping agree.
  const OauthRedirect redirect{"4/0A\"b\\c\n", "email profile", -7, "consent"};
  const std::string written = test::record_json(redirect);
  EXPECT_EQ(written,
            R"({"code":"4/0A\"b\\c\n","scope":"email profile","authuser":-7,"prompt":"consent"})");
  EXPECT_EQ(redirect_from(written), redirect);
  EXPECT_EQ(redirect_from(R"(["4/0A\"b\\c\n","email profile",-7,"consent"])"), redirect);

  struct Case {
    std::string_view text;
    std::string_view description;
  };
  // None of the four fields is optional, so null fails as a type and an absent prompt as missing.
  // Arrays must hold exactly four elements: three give a length fault, and a fifth is reported as
  // trailing characters even though the value came from the bridge.
  const Case cases[] = {
      {R"({"code":"c","scope":"s","authuser":"0","prompt":"p"})",
       R"(invalid type: string "0", expected i32)"},
      {R"({"code":null,"scope":"s","authuser":0,"prompt":"p"})",
       "invalid type: null, expected a string"},
      {R"({"code":"c","scope":"s","authuser":0,"prompt":null})",
       "invalid type: null, expected a string"},
      {R"({"code":"c","scope":"s","authuser":0})", "missing field `prompt`"},
      {R"(["c","s",0])", "invalid length 3, expected struct OauthRedirect with 4 elements"},
      {R"(["c","s",0,"p","extra"])", "trailing characters"},
      {R"(7)", "invalid type: integer `7`, expected struct OauthRedirect"},
  };
  for (const auto& c : cases) {
    auto failed = redirect_from(c.text);
    ASSERT_FALSE(failed.has_value()) << c.text;
    EXPECT_EQ(failed.error().description, c.description) << c.text;
  }
}

}  // namespace
}  // namespace zentrova::model
