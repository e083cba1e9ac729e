// Logout: one request without the probe, the page always gets null, and the token leaves the
// account store whatever the platform answers.

#include <gtest/gtest.h>

#include "command_table_runner.hpp"

namespace varnu::account::test {
namespace {

using zentrova::fake::Answer;

// Must stay above the lines built from it, since constants in one source file are initialized in
// the order they are written.
const std::string kTarget = "[varnu_lib::account::command_logout]";
const std::string kLoggingOut = kTarget + "[DEBUG] Logging out current account.";
const std::string kRemoved = "[varnu_lib::store::remove_token][DEBUG] Access token is removed.";
// The page gets null even then, so this line and kUnsent are the only trace of a failure:
// Unauthorized when the platform answered with something other than 200, Unknown when no answer
// came.
const std::string kRefused =
    kTarget +
    R"([ERROR] Error: Error { error_code: Unauthorized, message: "Unauthorized access." })";
const std::string kUnsent =
    kTarget + R"([ERROR] Error: Error { error_code: Unknown, message: "Unknown error." })";
const std::string kUnknownMessage =
    "[zentrova_model::error_codes][DEBUG] Language code: None, Unknown error.";

// Every row answers the page null and leaves no token behind; only the log tells them apart.
Case logged_out(std::string what, Answer answer, std::vector<std::string> log) {
  // No token_after means the key must be gone already when the page gets its null, and the file
  // must hold an empty object after the exit.
  return {.what = std::move(what),
          .answer = std::move(answer),
          .ok = true,
          .page = "null",
          .token_after = std::nullopt,
          .log = std::move(log)};
}

TEST(LogoutCommand, RemovesTheTokenWhateverThePlatformAnswers) {
  // The token in the arguments differs from the stored one, so the Authorization header shows that
  // the command sends what the page gave it. It goes out bare, with no scheme word before it.
  const Table table{
      .command = "logout",
      .args = {{"env", "Dev"}, {"accessToken", "tok-out"}},
      .sent = {.method = "DELETE",
               .path = "/v1/users/sign_out",
               .headers = {"Authorization: tok-out", "Accept: application/json",
                           "Content-Type: application/x-www-form-urlencoded"}},
      .probes = false,
      .secrets = {"tok-out", kPriorToken},
  };
  // The three possible logs share their first and last lines: the removal comes after the request
  // has ended, whether it succeeded or not.
  const std::vector<std::string> signed_out = {kLoggingOut, kRemoved};
  const std::vector<std::string> refused = {kLoggingOut, kUnauthorizedMessage, kRefused, kRemoved};
  const std::vector<std::string> unsent = {kLoggingOut, kUnknownMessage, kUnsent, kRemoved};

  Case empty_token =
      logged_out("an empty token is sent as it is", {200, {}, "", false}, signed_out);
  empty_token.args = Json{{"env", "Dev"}, {"accessToken", ""}};
  empty_token.sent_headers = {"Authorization: ", "Accept: application/json",
                              "Content-Type: application/x-www-form-urlencoded"};
  // The expected headers are those of the empty token, because blanks around a header value are
  // not part of the value in HTTP.
  Case blank_token =
      logged_out("a token of blanks is sent, not left out", {200, {}, "", false}, signed_out);
  blank_token.args = Json{{"env", "Dev"}, {"accessToken", " \t "}};
  blank_token.sent_headers = empty_token.sent_headers;
  // A line feed would end the header and turn "X-Injected: 1" into a header of its own. The fake
  // is up and must record no request, yet the log is the same as when the platform is down.
  Case line_feed = logged_out("a token with a line feed never leaves", {}, unsent);
  line_feed.fake = Fake::NeverAsked;
  line_feed.args = Json{{"env", "Dev"}, {"accessToken", "tok-out\nX-Injected: 1"}};
  Case down = logged_out("the platform is down", {}, unsent);
  down.fake = Fake::Stopped;

  // Only a 200 counts as signed out; 204 and 201 are refusals. The body changes nothing, be it
  // garbage, cut short or endless, so the command must go by the status alone.
  run(table,
      {
          logged_out("200 with a body", json(200, R"({"message":"bye"})"), signed_out),
          logged_out("200 with garbage, never read", {200, {}, "\x01\x02 not json", false},
                     signed_out),
          logged_out("200 empty", {200, {}, "", false}, signed_out),
          logged_out("200 with the body cut short", {200, {}, "{", true}, signed_out),
          logged_out("200 with a body that never ends", {200, {}, "{", false, true}, signed_out),
          empty_token,
          blank_token,
          logged_out("204 is a refusal", {204, {}, "", false}, refused),
          logged_out("201 is a refusal", json(201, "{}"), refused),
          logged_out("401", json(401, R"({"error_code":100,"message":"Unauthorized access."})"),
                     refused),
          logged_out("500", {500, {{"Content-Type", "text/html"}}, "<h1>down</h1>", false},
                     refused),
          logged_out("500 with a body that never ends", {500, {}, "<h1>", false, true}, refused),
          line_feed,
          down,
      });
}

}  // namespace
}  // namespace varnu::account::test
