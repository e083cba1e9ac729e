/*
 * Pins the error code table and the text and JSON forms of an error response. Codes are checked
 * through their number, name, message and display lookups and back from the number, and the debug
 * line that error_message logs is captured as well. Responses are printed, written and read back.
 * Two kinds of read failure are kept apart: well-formed JSON of the wrong shape gives one fixed
 * text, while broken JSON keeps the parser's own text and place.
 */
#include "zentrova/model/error_codes.hpp"

#include <gtest/gtest.h>

#include "zentrova/test/log_capture.hpp"

namespace zentrova::model {
namespace {

struct CodeRow {
  std::int32_t number;
  std::string_view name;
  std::string_view message;
  std::string_view display;
};

// Rows stand in the order of kAllErrorCodes, because the loop below pairs the two by index; a new
// code needs its row at the same position. Message and display are separate texts: 2001 has
// "Unsupported runner." as its message and "Runner not supported." as its display.
constexpr CodeRow kCodes[] = {
    {0, "Unknown", "Unknown error.", "Unknown error."},
    {1, "ParseError", "Parse error.", "Parse error."},
    {2, "NetworkError", "Network error. Please check your internet connection and try again.",
     "Network error. Please check your internet connection and try again."},
    {3, "InputError", "Input error.", "Input error"},
    {4, "MissingConfig", "Missing config.",
     "Missing config file. Please regenerate with 'zrv init'."},
    {5, "Cancel", "Cancelled operation.", "Cancel operation."},
    {100, "Unauthorized", "Unauthorized access.", "Unauthorized access."},
    {101, "InvalidParams", "Invalid parameters.", "Invalid params."},
    {1000, "EmailNotFound", "Email not found.", "Email not found."},
    {1001, "EmailNotVerified", "Email not verified.", "Email unverified."},
    {1002, "EmailConfirmationFailed", "Email confirmation faile.", "Email confirmation failed."},
    {1003, "PasswordNotSet", "Password is not set.", "Password is unset."},
    {1004, "GitHubEmailNotConnected", "GitHub email is not connected.",
     "GitHub email is not connected."},
    {1005, "EmailAlreadyExist", "Email already exists.", "Email already exists."},
    {1006, "InvalidPassword", "Invalid password.", "Invalid password."},
    {2000, "ProjectNotFound", "Project not found.", "Project not found."},
    {2001, "UnsupportedRunner", "Unsupported runner.", "Runner not supported."},
};

TEST(ErrorCodes, EveryCodeHasItsNumberNameMessageAndDisplay) {
  // The loop indexes kAllErrorCodes with the row count, so a difference in size has to end the
  // test here; EXPECT would go on and read past the end of a shorter list.
  ASSERT_EQ(kAllErrorCodes.size(), std::size(kCodes));
  for (std::size_t index = 0; index < std::size(kCodes); ++index) {
    const auto& row = kCodes[index];
    SCOPED_TRACE(row.name);
    ErrorCode code = kAllErrorCodes[index];
    EXPECT_EQ(error_code_number(code), row.number);
    EXPECT_EQ(error_code_from_number(row.number), code);
    EXPECT_EQ(error_code_name(code), row.name);
    EXPECT_EQ(error_message(code), row.message);
    EXPECT_EQ(error_code_display(code), row.display);
    EXPECT_EQ(fmt::format("{}", code), row.display);
  }
}

TEST(ErrorCodes, NumbersOutsideTheTableAreNoCode) {
  // These numbers border the runs 0 to 5, 100 to 101, 1000 to 1006 and 2000 to 2001. The last is
  // 2^32 + 100, which would pass for 100, Unauthorized, if it were cut to 32 bits before the
  // lookup.
  for (std::int64_t number :
       {-1LL, 6LL, 99LL, 102LL, 999LL, 1007LL, 1999LL, 2002LL, 4294967396LL}) {
    EXPECT_EQ(error_code_from_number(number), std::nullopt) << number;
  }
}

TEST(ErrorCodes, ErrorMessageWritesTheLanguageAndDisplayTextAtDebug) {
  // The capture has to exist before the calls it records. The calls return the message text but
  // log the display text, which is why the two wordings differ for UnsupportedRunner.
  test::LogCapture log;
  EXPECT_EQ(error_message(ErrorCode::Unauthorized), "Unauthorized access.");
  EXPECT_EQ(error_message(ErrorCode::UnsupportedRunner, std::string("de")), "Unsupported runner.");
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, varnu::log::Level::Debug);
  EXPECT_EQ(lines[0].target, "zentrova_model::error_codes");
  EXPECT_EQ(lines[0].message, "Language code: None, Unauthorized access.");
  EXPECT_EQ(lines[1].message, "Language code: Some(\"de\"), Runner not supported.");
}

TEST(ErrorResponse, DisplayShowsTheVariantTheCodeNameAndTheQuotedMessage) {
  EXPECT_EQ(error_response_display({ErrorCode::Unauthorized, "Unauthorized access."}),
            "Error { error_code: Unauthorized, message: \"Unauthorized access.\" }");
  // The message holds a quote, a backslash and a newline; each is printed as a two-character
  // escape, so the output stays on one line.
  EXPECT_EQ(fmt::format("{}", ErrorResponse{ErrorCode::Cancel, "say \"no\"\\\n"}),
            "Error { error_code: Cancel, message: \"say \\\"no\\\"\\\\\\n\" }");
}

TEST(ErrorResponse, WritesErrorCodeFirstAndReadsItBack) {
  ErrorResponse response{ErrorCode::UnsupportedRunner, "Unsupported runner."};
  std::string text = error_response_to_json(response);
  EXPECT_EQ(text, R"({"error_code":2001,"message":"Unsupported runner."})");
  EXPECT_EQ(error_response_from_json(text), response);
}

TEST(ErrorResponse, ReadsObjectsWithKeysInAnyOrderAndUnknownKeys) {
  struct Case {
    std::string_view text;
    ErrorResponse expected;
  };
  const Case cases[] = {
      {R"({"error_code":100,"message":"m","extra":{"deep":[1,2]}})",
       {ErrorCode::Unauthorized, "m"}},
      {R"( {"message":"Project not found.","error_code":2000} )"
       "\n",
       {ErrorCode::ProjectNotFound, "Project not found."}},
      {R"({"error_code":0,"message":""})", {ErrorCode::Unknown, ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_response_from_json(c.text), c.expected) << c.text;
  }
}

TEST(ErrorResponse, EveryMismatchReadsAsTheUntaggedText) {
  // These all parse as JSON yet fit no response: 7 is no known code, 100.0 is a float, and a
  // doubled key or a null message is refused too. The array form also fails here, although the
  // records read through read_record accept it.
  const std::string_view cases[] = {
      R"({"error_code":7,"message":"m"})",
      R"({"error_code":-1,"message":"m"})",
      R"({"error_code":100.0,"message":"m"})",
      R"({"error_code":"100","message":"m"})",
      R"({"error_code":4294967396,"message":"m"})",
      R"({"error_code":100})",
      R"({"error_code":100,"error_code":100,"message":"m"})",
      R"({"error_code":100,"message":null})",
      R"({"error_code":100,"message":5})",
      R"([100,"m"])",
      R"("text")",
      R"(null)",
  };
  for (auto text : cases) {
    auto read = error_response_from_json(text);
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_EQ(read.error().description,
              "data did not match any variant of untagged enum ErrorResponse")
        << text;
  }
}

TEST(ErrorResponse, SyntaxFaultsKeepTheReadersOwnText) {
  struct Case {
    std::string_view text;
    std::string_view display;
  };
  // The first object fills columns 1 to 32, so the second starts at the reported 33. When the
  // input ends too soon, the column is that of the last byte read: 13 on the second line, or 0 for
  // an empty text.
  const Case cases[] = {
      {R"({"error_code":100,"message":"m"}{"error_code":100,"message":"m"})",
       "trailing characters at line 1 column 33"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"<html>", "expected value at line 1 column 1"},
      {"{\"error_code\":100,\n\"message\":\"m\"",
       "EOF while parsing an object at line 2 column 13"},
  };
  for (const auto& c : cases) {
    auto read = error_response_from_json(c.text);
    ASSERT_FALSE(read.has_value()) << c.text;
    EXPECT_EQ(read.error().display(), c.display);
  }
}

}  // namespace
}  // namespace zentrova::model
