// Sign-up, the current user and account removal: each asks the probe first, then sends one
// request. Sign-up and removal tell every failure as {100, "Unauthorized access."}; the current
// user passes the pipeline's error through.

#include <gtest/gtest.h>

#include "command_table_runner.hpp"

namespace varnu::account::test {
namespace {

// Checks three account commands with tables of cases handed to `run`. A table fixes the command,
// its arguments, the request the platform should get and the secret texts; a case adds the
// platform's answer or another state of the fake, and the result, page and log expected from it.
// The logs matter as much as the pages, since many failures share one page and only the log tells
// them apart.
const std::string kNoInternetPage =
    R"({"error_code":2,"message":"No internet connection. Please check your network settings and try again."})";
// Has the same code 2 as the offline page, so only the message tells a request that failed after a
// good probe from a probe that failed.
const std::string kNetworkPage =
    R"({"error_code":2,"message":"Network error. Please check your internet connection and try again."})";
// Logged when a token holds a line break: no header can be built from it, so the request fails
// before it is sent, yet after the probe has found the network.
const std::string kUnsendable =
    "[zentrova_network::network][ERROR] Failed to get response: builder error: failed to parse "
    "header value of Authorization";

// The page of a sign-up is written anew from the fields read, not copied from the answer: `extra`
// and `x` vanish and `id` moves to the front.
TEST(SignupCommand, AnswersThePlatformsRecordOrUnauthorized) {
  const std::string signed_up =
      "[varnu_lib::account::command_signup][DEBUG] Signed up successfully.";
  // The password holds a quote and a backslash, so the body has to escape both. The username
  // argument travels as `email`, and `env` is not part of the body.
  const Table table{
      .command = "signup",
      .args = {{"env", "Dev"}, {"username", "new@x.io"}, {"password", "p\"w\\"}},
      .sent = {.method = "POST",
               .path = "/v1/users",
               .headers = {"Content-Type: application/json", "User-agent: cli"},
               .body = R"({"user":{"email":"new@x.io","password":"p\"w\\"}})"},
      .secrets = {"p\"w\\"},
  };
  // Absent `code` and `data` become null, but an `id` must fit 32 signed bits: 2147483648 is one
  // more than the largest, so the whole record is refused. The 422 carries a readable error and
  // logs one line between kOnline and the last; the 500 carries HTML and logs three.
  run(table,
      joined(
          {
              {.what = "201 with every field, unknown keys dropped, the date passed as text",
               .answer =
                   json(201, R"({"code":null,"message":"m","extra":1,)"
                             R"("data":{"created_at":"not a date","id":7,"email":"e","x":[]}})"),
               .ok = true,
               .page =
                   R"({"code":null,"message":"m","data":{"id":7,"email":"e","created_at":"not a date"}})",
               .log = {kProbing, kOnline, signed_up}},
              {.what = "200 with only a message",
               .answer = json(200, R"({"message":"only"})"),
               .ok = true,
               .page = R"({"code":null,"message":"only","data":null})",
               .log = {kProbing, kOnline, signed_up}},
              {.what = "an id beyond 32 bits",
               .answer = json(
                   200, R"({"message":"m","data":{"id":2147483648,"email":"e","created_at":"x"}})"),
               .page = kUnauthorized,
               .log = {kProbing, kOnline, kNotARecord, kUnauthorizedMessage}},
              {.what = "200 with the body cut short",
               .answer = {200, {}, R"({"message")", true},
               .page = kUnauthorized,
               .log = {kProbing, kOnline, kBodyCut, kNetworkMessage, kUnauthorizedMessage}},
              {.what = "422 with the platform's own error",
               .answer = json(422, R"({"error_code":1005,"message":"Email already exists."})"),
               .page = kUnauthorized,
               .log = {kProbing, kOnline, failed_status(422), kUnauthorizedMessage}},
              {.what = "500 with a page",
               .answer = {500, {{"Content-Type", "text/html"}}, "<h1>down</h1>", false},
               .page = kUnauthorized,
               .log = {kProbing, kOnline, failed_status(500), kNotAnErrorBody, kParseMessage,
                       kUnauthorizedMessage}},
          },
          unauthorized_failures({"{}", "<html>", "null", ""})));
}

// Errors keep their cause here: code 1 for a body that cannot be read, code 2 for the network, and
// the platform's own code and message when it sent them.
TEST(MeCommand, AnswersTheUserInUtcOrThePipelinesError) {
  // First in each log, even when the probe fails, so it has to be written before the network is
  // touched.
  const std::string getting = "[varnu_lib::account::command_me][DEBUG] Getting current profile.";
  const Table table{
      .command = "me",
      .args = {{"env", "Dev"}, {"accessToken", "tok-me"}},
      .sent = {.method = "GET",
               .path = "/v1/me",
               .headers = {"Authorization: tok-me", "Accept: application/json",
                           "Content-Type: application/x-www-form-urlencoded"}},
      .secrets = {"tok-me"},
  };
  // A body that is no User: code 1 with the reader's own text.
  auto unread = [&](std::string what, std::string body, const std::string& message) {
    // The message is pasted into the JSON as it stands, so a text with a quote or a backslash
    // would need escaping first; the ones below use backticks.
    return Case{.what = std::move(what),
                .answer = json(200, std::move(body)),
                .page = R"({"error_code":1,"message":")" + message + R"("})",
                .log = {getting, kProbing, kOnline, kNotARecord}};
  };
  // Times are moved to UTC, and fractions are printed as three digits or, when zero, not at all:
  // 10:30:00.250+02:00 becomes 08:30:00.250Z and 08:30:00.000Z becomes 08:30:00Z. The missing
  // `updated_at` is reported at column 56, the closing brace of that body, where the reader first
  // knows it is absent. The last two cases share a page and differ only in the log.
  run(table,
      {
          {.what = "a user whose times carry offsets and fractions",
           .answer = json(200, R"({"role":"admin","id":5,"email":"e@x.io",)"
                               R"("created_at":"2024-05-01T10:30:00.250+02:00",)"
                               R"("updated_at":"2024-05-01 08:30:00.5Z"})"),
           .ok = true,
           .page =
               R"({"id":5,"email":"e@x.io","created_at":"2024-05-01T08:30:00.250Z","updated_at":"2024-05-01T08:30:00.500Z"})",
           .log = {getting, kProbing, kOnline}},
          {.what = "201 with the user as an array of its fields",
           .answer = json(201, R"([5,"e@x.io","2024-05-01T08:30:00Z","2024-05-01T08:30:00.000Z"])"),
           .ok = true,
           .page =
               R"({"id":5,"email":"e@x.io","created_at":"2024-05-01T08:30:00Z","updated_at":"2024-05-01T08:30:00Z"})",
           .log = {getting, kProbing, kOnline}},
          unread("a user without updated_at",
                 R"({"id":5,"email":"e","created_at":"2024-05-01T08:30:00Z"})",
                 "missing field `updated_at` at line 1 column 56"),
          unread("200 with {}", "{}", "missing field `id` at line 1 column 2"),
          unread("200 with garbage", "<html>", "expected value at line 1 column 1"),
          unread("200 with null", "null",
                 "invalid type: null, expected struct User at line 1 column 4"),
          unread("200 empty", "", "EOF while parsing a value at line 1 column 0"),
          {.what = "200 with the body cut short",
           .answer = {200, {}, "{", true},
           .page = kNetworkPage,
           .log = {getting, kProbing, kOnline, kBodyCut, kNetworkMessage}},
          {.what = "401 with the platform's own message",
           .answer = json(401, R"({"error_code":100,"message":"platform text"})"),
           .page = R"({"error_code":100,"message":"platform text"})",
           .log = {getting, kProbing, kOnline, failed_status(401)}},
          {.what = "500 with a page",
           .answer = {500, {{"Content-Type", "text/html"}}, "<h1>down</h1>", false},
           .page = R"({"error_code":1,"message":"Parse error."})",
           .log = {getting, kProbing, kOnline, failed_status(500), kNotAnErrorBody, kParseMessage}},
          {.what = "a token with a line feed never leaves",
           .fake = Fake::NeverAsked,
           .args = Json{{"env", "Dev"}, {"accessToken", "tok-me\r\nX-Injected: 1"}},
           .page = kNetworkPage,
           .log = {getting, kProbing, kOnline, kUnsendable, kNetworkMessage}},
          {.what = "the probe finds no network",
           .fake = Fake::ProbeDown,
           .page = kNoInternetPage,
           .log = {getting, kProbing, kOffline, kNoInternet}},
          {.what = "the platform is down",
           .fake = Fake::Stopped,
           .page = kNoInternetPage,
           .log = {getting, kProbing, kProbeRefused, kNoInternet}},
      });
}

// A success status is not enough: the body must also be the JSON value null, which is why 204 with
// its empty body is refused and logged as a failed status.
TEST(RemoveAccountCommand, AcceptsOnlyANullAnswerAndKeepsTheToken) {
  const std::string removed =
      "[varnu_lib::account::command_remove_account][DEBUG] Removed successfully.";
  // The path is the one sign-up posts to, so the method separates creating an account from
  // deleting one. No user id is sent: the token alone says whose account it is.
  const Table table{
      .command = "remove_account",
      .args = {{"env", "Dev"}, {"accessToken", "tok-rm"}},
      .sent = {.method = "DELETE",
               .path = "/v1/users",
               .headers = {"Authorization: tok-rm", "User-agent: cli"}},
      .secrets = {"tok-rm"},
  };
  // White space around null is allowed and dropped, while `nul` and `{}` are refused. The token
  // here has a bare line feed where the current user's test has a carriage return too, and either
  // must stop the request from being sent.
  run(table,
      joined(
          {
              {.what = "200 null",
               .answer = json(200, "null"),
               .ok = true,
               .page = "null",
               .log = {kProbing, kOnline, removed}},
              {.what = "201 null with white space",
               .answer = json(201, " null\r\n"),
               .ok = true,
               .page = "null",
               .log = {kProbing, kOnline, removed}},
              {.what = "204",
               .answer = {204, {}, "", false},
               .page = kUnauthorized,
               .log = {kProbing, kOnline, failed_status(204), kNotAnErrorBody, kParseMessage,
                       kUnauthorizedMessage}},
              {.what = "401 with the platform's own error",
               .answer = json(401, R"({"error_code":100,"message":"Unauthorized access."})"),
               .page = kUnauthorized,
               .log = {kProbing, kOnline, failed_status(401), kUnauthorizedMessage}},
              {.what = "a token with a line feed never leaves",
               .fake = Fake::NeverAsked,
               .args = Json{{"env", "Dev"}, {"accessToken", "tok-rm\nX-Injected: 1"}},
               .page = kUnauthorized,
               .log = {kProbing, kOnline, kUnsendable, kNetworkMessage, kUnauthorizedMessage}},
          },
          unauthorized_failures({"", "{}", "nul"})));
}

}  // namespace
}  // namespace varnu::account::test
