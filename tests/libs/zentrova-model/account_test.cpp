/*
 * Checks how account records are read from JSON and how they and the request bodies are written.
 * Literal bodies go through the readers, which give either a record or an error; records are then
 * compared directly or through their written form. Reading takes object keys in any order, or an
 * array with the fields by position, while writing has one fixed key order. An error's display
 * includes the line and column, its description does not.
 */
#include "zentrova/model/account.hpp"

#include <gtest/gtest.h>
#include "zentrova/test/record_json.hpp"

namespace zentrova::model {
namespace {

// The offsets pull in opposite directions: 10:00 at +02:00 is 08:00 UTC, and 23:30 at -01:00 is
// 00:30 UTC on the next day, so the date has to carry too.
constexpr std::string_view kUser =
    R"({"id":1,"email":"a@b.c","created_at":"2024-03-01T10:00:00+02:00","updated_at":"2024-03-01T23:30:00-01:00"})";

TEST(User, ReadsAndWritesInUtcWithKeysInOrder) {
  auto user = user_from_json(kUser);
  ASSERT_TRUE(user.has_value()) << user.error().display();
  EXPECT_EQ(
      test::record_json(*user),
      R"({"id":1,"email":"a@b.c","created_at":"2024-03-01T08:00:00Z","updated_at":"2024-03-02T00:30:00Z"})");
  // Another key order, an unknown key and a blank in place of the T must still give an equal user.
  auto again =
      user_from_json(R"({"role":"admin","updated_at":"2024-03-02T00:30:00Z","email":"a@b.c",)"
                     R"("created_at":"2024-03-01 08:00:00Z","id":1})");
  EXPECT_EQ(again, user);
  auto array = user_from_json(R"([1,"a@b.c","2024-03-01T08:00:00Z","2024-03-02T00:30:00Z"])");
  EXPECT_EQ(array, user);
}

TEST(User, FailuresNameTheFaultAndItsPlace) {
  struct Case {
    std::string_view text;
    std::string_view display;
  };
  // Columns count from 1 and name the last character read when the fault is found: in the i32 case
  // the digits fill columns 7 to 16, hence 16. A missing field shows only at the closing brace.
  // Reading stops at the first fault, so the bad created_at is reported and the equally bad "x"
  // after it is not.
  const Case cases[] = {
      {R"({"id":1,"email":"e","created_at":"2024-03-01T10:00:00Z"})",
       "missing field `updated_at` at line 1 column 56"},
      {R"({"id":1,"email":"e","created_at":"2024-03-01T10:00:00Z","updated_at":null})",
       "invalid type: null, expected an RFC 3339 formatted date and time string at line 1 column "
       "73"},
      {R"({"id":1,"email":"e","created_at":"2024-03-01T10:00:00","updated_at":"x"})",
       "premature end of input at line 1 column 54"},
      {R"({"id":2147483648,"email":"e"})",
       "invalid value: integer `2147483648`, expected i32 at line 1 column 16"},
      {R"({"id":7.0,"email":"e"})",
       "invalid type: floating point `7.0`, expected i32 at line 1 column 9"},
      {R"({"id":1,"email":"e","email":"f"})", "duplicate field `email` at line 1 column 27"},
      {R"([1,"e","2024-03-01T10:00:00Z"])",
       "invalid length 3, expected struct User with 4 elements at line 1 column 30"},
      {R"(42)", "invalid type: integer `42`, expected struct User at line 1 column 2"},
      {"{\"id\":1,\n\"email\":5}",
       "invalid type: integer `5`, expected a string at line 2 column 9"},
  };
  for (const auto& c : cases) {
    auto read = user_from_json(c.text);
    ASSERT_FALSE(read.has_value()) << c.text;
    EXPECT_EQ(read.error().display(), c.display) << c.text;
  }
  // The lowest i32 is accepted although its magnitude, 2147483648, is refused as a positive number
  // above, so the limits are not symmetric.
  EXPECT_EQ(user_from_json(R"({"id":-2147483648,"email":"e","created_at":"2024-03-01T10:00:00Z",)"
                           R"("updated_at":"2024-03-01T10:00:00Z"})")
                ->id,
            -2147483648);
}

TEST(SignupResult, AbsentAndNullOptionalsAreWrittenAsNull) {
  struct Case {
    std::string_view text;
    std::string_view written;
  };
  // Here created_at is kept as plain text, so "not a date" passes through, unlike in the user
  // record. The unknown key x is dropped, and keys are written in the fixed order whatever order
  // they came in.
  const Case cases[] = {
      {R"({"message":"ok"})", R"({"code":null,"message":"ok","data":null})"},
      {R"({"code":null,"message":"ok","data":null})",
       R"({"code":null,"message":"ok","data":null})"},
      {R"({"data":{"created_at":"not a date","email":"e","id":3,"x":1},"message":"ok","code":201})",
       R"({"code":201,"message":"ok","data":{"id":3,"email":"e","created_at":"not a date"}})"},
      {R"([null,"ok",[3,"e","c"]])",
       R"({"code":null,"message":"ok","data":{"id":3,"email":"e","created_at":"c"}})"},
  };
  for (const auto& c : cases) {
    auto read = signup_result_from_json(c.text);
    ASSERT_TRUE(read.has_value()) << c.text << ": " << read.error().display();
    EXPECT_EQ(test::record_json(*read), c.written);
  }
  // The data object may be absent as a whole, but once present it must be complete: its missing
  // field fails the entire read.
  auto missing = signup_result_from_json(R"({"message":"ok","data":{"id":3,"email":"e"}})");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().description, "missing field `created_at`");
}

TEST(ResetPasswordResponse, CodeNullAndMissingReadAlike) {
  auto missing = reset_password_response_from_json(R"({"message":"done"})");
  auto null = reset_password_response_from_json(R"({"code":null,"message":"done"})");
  // Two equal errors would also compare equal, so success is required before the comparison.
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing, null);
  EXPECT_EQ(test::record_json(*missing), R"({"code":null,"message":"done"})");
  // A short array is reported by its length, not by the name of the field it lacks.
  auto short_array = reset_password_response_from_json(R"([1])");
  ASSERT_FALSE(short_array.has_value());
  EXPECT_EQ(short_array.error().description,
            "invalid length 1, expected struct ResetPasswordResponse with 2 elements");
}

TEST(RequestBodies, AreCompactWithKeysInOrder) {
  // The quote in the password must be escaped, while + and @ stay as they are, because this is
  // JSON and not a form body.
  EXPECT_EQ(compact_json(to_ordered_json(LoginParams{{"a+b@x.y", "p\"w"}})),
            R"({"user":{"email":"a+b@x.y","password":"p\"w"}})");
  EXPECT_EQ(compact_json(to_ordered_json(SignupParams{{"e", "p"}})),
            R"({"user":{"email":"e","password":"p"}})");
  // One password argument fills both password and password_confirmation, so the two cannot differ.
  EXPECT_EQ(
      compact_json(to_ordered_json(make_reset_password_params("t", "secret"))),
      R"({"user":{"reset_password_token":"t","password":"secret","password_confirmation":"secret"}})");
}

}  // namespace
}  // namespace zentrova::model
