// Password sign-in and the account status of an address: no probe, one request, and every
// failure told to the page as {100, "Unauthorized access."}.

#include <gtest/gtest.h>

#include "command_table_runner.hpp"

namespace varnu::account::test {
namespace {

using zentrova::fake::Answer;

// The plus, the space and the at sign stay as they are in the JSON body of the login but must be
// escaped in the query of the status request.
const std::string kEmail = "a+b c@x.io";
// Quotes and a backslash must be escaped in the JSON body, while "é" goes out unescaped. The log
// is searched for this raw form.
const std::string kPassword = "pw \"quoted\" \\ é";
const std::string kLoggedIn = "[varnu_lib::account::command_login][DEBUG] Logged in successfully.";
const std::string kStored = "[varnu_lib::store::store_token][DEBUG] Access token is stored.";
const std::string kNoAnswer =
    "[zentrova_network::network][ERROR] request_login: Failed to get response: Couldn't connect "
    "to server…";

// The body is readable JSON but not an error body, so a row that expects no parse line shows that
// the token was found before the body mattered.
Answer with_header(int status, std::string name, std::string value) {
  return {status, {{std::move(name), std::move(value)}}, R"({"id":1})", false};
}

// An answer decided by its status alone, whose body never ends.
Answer endless(int status) {
  // The fields go by position: the fourth would cut the body short, the fifth keeps it open. A
  // command that waited for the end of the body would not get to its answer by the status.
  return {status, {{"Content-Type", "text/html"}}, "<h1>", false, true};
}

// The sign-in path tells the command "network error" for every answer it cannot use, and the
// command tells the page "unauthorized".
Case refused(std::string what, Answer answer) {
  // ok stays false and token_after keeps its default, so a refused sign-in must also leave the
  // prior token in the store and in the file.
  return {.what = std::move(what),
          .answer = std::move(answer),
          .page = kUnauthorized,
          .log = {kNetworkMessage, kUnauthorizedMessage}};
}

// For answers the command resolves, "NotFound" and "Incomplete" among them. The prior token is
// expected to stay, so rows that store a new one are written out with their own token_after.
Case found(std::string what, Answer answer, std::string page, std::vector<std::string> log) {
  return {.what = std::move(what),
          .answer = std::move(answer),
          .ok = true,
          .page = std::move(page),
          .log = std::move(log)};
}

// Only here does the request itself fail, which puts kNoAnswer before the two messages that
// refused() expects. With the fake stopped, run() also wants no recorded request.
const Case kPlatformDown = {.what = "the platform is down",
                            .fake = Fake::Stopped,
                            .page = kUnauthorized,
                            .log = {kNoAnswer, kNetworkMessage, kUnauthorizedMessage}};

TEST(LoginCommand, AnswersStoresAndLogsByThePlatformsAnswer) {
  // With probes off, run() also checks that nothing asked for "/". Both tokens are listed as
  // secrets, so the line about storing one must not quote it.
  const Table table{
      .command = "login",
      .args = {{"env", "Dev"}, {"username", kEmail}, {"password", kPassword}},
      .sent = {.method = "POST",
               .path = "/v1/users/sign_in",
               .headers = {"Content-Type: application/json", "User-agent: zentrova-cli"},
               .body = R"({"user":{"email":"a+b c@x.io","password":"pw \"quoted\" \\ é"}})"},
      .probes = false,
      .secrets = {kPassword, "tok-1", "Bearer tok-2"},
  };
  // The inner quotes belong to the value: the page text is compact JSON, and a string is dumped
  // with its quotes.
  const std::string not_found = R"("NotFound")";
  // The status is judged first. A 200 with a token is Ready, and the presence of the header
  // decides, not its length, so "" is stored as well. A 200 without one is NotFound whatever the
  // body holds; the body only adds a log line when it is unreadable or cut short. A 404 is
  // NotFound without a look at the body. A 422 needs a message and an account state: 1001 gives
  // Incomplete, 1002 is refused. Other statuses are refused, even a 201 that carries a token.
  run(table, {
                 {.what = "200 with a token",
                  .answer = with_header(200, "Authorization", "tok-1"),
                  .ok = true,
                  .page = R"({"Ready":{"access_token":"tok-1"}})",
                  .token_after = "tok-1",
                  .log = {kStored, kLoggedIn}},
                 {.what = "a lower-case header name, the scheme word kept",
                  .answer = with_header(200, "authorization", "Bearer tok-2"),
                  .ok = true,
                  .page = R"({"Ready":{"access_token":"Bearer tok-2"}})",
                  .token_after = "Bearer tok-2",
                  .log = {kStored, kLoggedIn}},
                 {.what = "an empty token is a token",
                  .answer = with_header(200, "Authorization", ""),
                  .ok = true,
                  .page = R"({"Ready":{"access_token":""}})",
                  .token_after = "",
                  .log = {kStored, kLoggedIn}},
                 refused("a token with a byte above 127",
                         with_header(200, "Authorization", "tok-\xc3\xa9")),
                 found("200 without a token, an error body",
                       json(200, R"({"error_code":1000,"message":"Email not found."})"), not_found,
                       {kLoggedIn}),
                 found("200 without a token, {}", json(200, "{}"), not_found,
                       {kNotAnErrorBody, kLoggedIn}),
                 found("200 without a token, garbage", json(200, "<html>"), not_found,
                       {kNotAnErrorBody, kLoggedIn}),
                 found("200 without a token, null", json(200, "null"), not_found,
                       {kNotAnErrorBody, kLoggedIn}),
                 found("200 without a token, empty", json(200, ""), not_found,
                       {kNotAnErrorBody, kLoggedIn}),
                 found("200 without a token, the body cut short", {200, {}, "{", true}, not_found,
                       {kBodyCut, kLoggedIn}),
                 found("404", json(404, R"({"error_code":1000,"message":"Email not found."})"),
                       not_found, {kLoggedIn}),
                 found("404 with a body that never ends", endless(404), not_found, {kLoggedIn}),
                 {.what = "a token with a body that never ends",
                  .answer = {200, {{"Authorization", "tok-1"}}, "{", false, true},
                  .ok = true,
                  .page = R"({"Ready":{"access_token":"tok-1"}})",
                  .token_after = "tok-1",
                  .log = {kStored, kLoggedIn}},
                 found("422 with an account error code",
                       json(422, R"({"message":"m","error_code":1001,"user":null,"x":[1]})"),
                       R"({"Incomplete":{"status":1001}})", {kLoggedIn}),
                 refused("422 without error_code", json(422, R"({"message":"m"})")),
                 refused("422 without message", json(422, R"({"error_code":1001})")),
                 refused("422 with a code that is no account state",
                         json(422, R"({"message":"m","error_code":1002})")),
                 refused("422 with {}", json(422, "{}")),
                 refused("422 with garbage", json(422, "oops")),
                 refused("422 with null", json(422, "null")),
                 refused("422 empty", json(422, "")),
                 refused("201 with a token", with_header(201, "Authorization", "tok-1")),
                 refused("401", json(401, R"({"error_code":1006,"message":"Invalid password."})")),
                 refused("500", {500, {{"Content-Type", "text/html"}}, "<h1>down</h1>", false}),
                 refused("500 with a body that never ends", endless(500)),
                 kPlatformDown,
             });
}

// The answers have the same shapes as those of the login, but a token found here goes only to the
// page: no row sets token_after, so the prior token must still be in the store.
TEST(CheckEmailOauthCommand, AnswersTheAccountStatusAndStoresNothing) {
  // The query pair is compared decoded, the raw text as sent. The space must go out as "%20" here,
  // while the form body of the resend commands writes it as "+".
  const Table table{
      .command = "check_email_oauth",
      .args = {{"env", "Dev"}, {"email", kEmail}},
      .sent = {.method = "GET",
               .path = "/v1/account_status",
               .headers = {"Accept: application/json",
                           "Content-Type: application/x-www-form-urlencoded"},
               .query = {{"email", kEmail}},
               .raw_query_holds = {"email=a%2Bb%20c%40x.io"}},
      .probes = false,
      .secrets = {"tok-3"},
  };
  const std::string ready = R"({"Ready":{"access_token":"tok-3"}})";
  // Success logs nothing, so the lists are empty but for one: an empty body is reported as
  // unreadable after a 200 and not after a 404, where it is not read. An error_code of null counts
  // as missing. Code 1004 is an account state and 1005 is not.
  run(table,
      {
          found("200 with a token", with_header(200, "Authorization", "tok-3"), ready, {}),
          found("a lower-case header name", with_header(200, "authorization", "tok-3"), ready, {}),
          refused("a token with a byte above 127", with_header(200, "Authorization", "\x80tok")),
          found("200 without a token, empty", json(200, ""), R"("NotFound")", {kNotAnErrorBody}),
          found("404", json(404, ""), R"("NotFound")", {}),
          found("404 with a body that never ends", endless(404), R"("NotFound")", {}),
          found("422 with an account error code", json(422, R"({"message":"m","error_code":1004})"),
                R"({"Incomplete":{"status":1004}})", {}),
          refused("422 with a code that is no account state",
                  json(422, R"({"message":"m","error_code":1005})")),
          refused("422 without error_code", json(422, R"({"message":"m","error_code":null})")),
          refused("500", json(500, R"({"error_code":0,"message":"Unknown error."})")),
          kPlatformDown,
      });
}

}  // namespace
}  // namespace varnu::account::test
