// Password sign-in and the account status of an address: no probe, one request, and every
// failure told to the page as {100, "Unauthorized access."}.

#include <gtest/gtest.h>

#include "command_table_runner.hpp"

namespace varnu::account::test {
namespace {

const std::string kEmail = "a+b c@x.io";
const std::string kPassword = "pw \"quoted\" \\ é";
const std::string kLoggedIn = "[varnu_lib::account::command_login][DEBUG] Logged in successfully.";
const std::string kStored = "[varnu_lib::store::store_token][DEBUG] Access token is stored.";
const std::string kNoAnswer =
    "[zentrova_network::network][ERROR] request_login: Failed to get response: Couldn't connect "
    "to server…";
const std::string kNotAnErrorBody =
    "[zentrova_network::network][ERROR] Failed to parse error response: …";
const std::string kBodyCut = "[zentrova_network::network][ERROR] Failed to get response body: …";
const std::string kJsonType = "application/json";

const std::vector<std::string> kRefused = {kNetworkMessage, kUnauthorizedMessage};

zentrova::fake::Answer json(int status, std::string body) {
  return {status, {{"Content-Type", kJsonType}}, std::move(body)};
}
zentrova::fake::Answer with_header(int status, std::string name, std::string value) {
  return {status, {{std::move(name), std::move(value)}}, R"({"id":1})"};
}

TEST(LoginCommand, AnswersStoresAndLogsByThePlatformsAnswer) {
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
  run(table,
      {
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
          {.what = "a token with a byte above 127",
           .answer = with_header(200, "Authorization", "tok-\xc3\xa9"),
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "200 without a token, an error body",
           .answer = json(200, R"({"error_code":1000,"message":"Email not found."})"),
           .ok = true,
           .page = R"("NotFound")",
           .log = {kLoggedIn}},
          {.what = "200 without a token, {}",
           .answer = json(200, "{}"),
           .ok = true,
           .page = R"("NotFound")",
           .log = {kNotAnErrorBody, kLoggedIn}},
          {.what = "200 without a token, garbage",
           .answer = json(200, "<html>"),
           .ok = true,
           .page = R"("NotFound")",
           .log = {kNotAnErrorBody, kLoggedIn}},
          {.what = "200 without a token, null",
           .answer = json(200, "null"),
           .ok = true,
           .page = R"("NotFound")",
           .log = {kNotAnErrorBody, kLoggedIn}},
          {.what = "200 without a token, empty",
           .answer = json(200, ""),
           .ok = true,
           .page = R"("NotFound")",
           .log = {kNotAnErrorBody, kLoggedIn}},
          {.what = "200 without a token, the body cut short",
           .answer = {200, {}, "{", true},
           .ok = true,
           .page = R"("NotFound")",
           .log = {kBodyCut, kLoggedIn}},
          {.what = "404",
           .answer = json(404, R"({"error_code":1000,"message":"Email not found."})"),
           .ok = true,
           .page = R"("NotFound")",
           .log = {kLoggedIn}},
          {.what = "422 with an account error code",
           .answer = json(422, R"({"message":"m","error_code":1001,"user":null,"x":[1]})"),
           .ok = true,
           .page = R"({"Incomplete":{"status":1001}})",
           .log = {kLoggedIn}},
          {.what = "422 without error_code",
           .answer = json(422, R"({"message":"m"})"),
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "422 without message",
           .answer = json(422, R"({"error_code":1001})"),
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "422 with a code that is no account state",
           .answer = json(422, R"({"message":"m","error_code":1002})"),
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "422 with {}",
           .answer = json(422, "{}"),
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "422 with garbage",
           .answer = json(422, "oops"),
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "422 with null",
           .answer = json(422, "null"),
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "422 empty", .answer = json(422, ""), .page = kUnauthorized, .log = kRefused},
          {.what = "201 with a token",
           .answer = with_header(201, "Authorization", "tok-1"),
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "401",
           .answer = json(401, R"({"error_code":1006,"message":"Invalid password."})"),
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "500",
           .answer = {500, {{"Content-Type", "text/html"}}, "<h1>down</h1>"},
           .page = kUnauthorized,
           .log = kRefused},
          {.what = "the platform is down",
           .fake = Fake::Stopped,
           .page = kUnauthorized,
           .log = {kNoAnswer, kNetworkMessage, kUnauthorizedMessage}},
      });
}

TEST(CheckEmailOauthCommand, AnswersTheAccountStatusAndStoresNothing) {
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
  run(table, {
                 {.what = "200 with a token",
                  .answer = with_header(200, "Authorization", "tok-3"),
                  .ok = true,
                  .page = R"({"Ready":{"access_token":"tok-3"}})"},
                 {.what = "a lower-case header name",
                  .answer = with_header(200, "authorization", "tok-3"),
                  .ok = true,
                  .page = R"({"Ready":{"access_token":"tok-3"}})"},
                 {.what = "a token with a byte above 127",
                  .answer = with_header(200, "Authorization", "\x80tok"),
                  .page = kUnauthorized,
                  .log = kRefused},
                 {.what = "200 without a token, empty",
                  .answer = json(200, ""),
                  .ok = true,
                  .page = R"("NotFound")",
                  .log = {kNotAnErrorBody}},
                 {.what = "404", .answer = json(404, ""), .ok = true, .page = R"("NotFound")"},
                 {.what = "422 with an account error code",
                  .answer = json(422, R"({"message":"m","error_code":1004})"),
                  .ok = true,
                  .page = R"({"Incomplete":{"status":1004}})"},
                 {.what = "422 with a code that is no account state",
                  .answer = json(422, R"({"message":"m","error_code":1005})"),
                  .page = kUnauthorized,
                  .log = kRefused},
                 {.what = "422 without error_code",
                  .answer = json(422, R"({"message":"m","error_code":null})"),
                  .page = kUnauthorized,
                  .log = kRefused},
                 {.what = "500",
                  .answer = json(500, R"({"error_code":0,"message":"Unknown error."})"),
                  .page = kUnauthorized,
                  .log = kRefused},
                 {.what = "the platform is down",
                  .fake = Fake::Stopped,
                  .page = kUnauthorized,
                  .log = {kNoAnswer, kNetworkMessage, kUnauthorizedMessage}},
             });
}

}  // namespace
}  // namespace varnu::account::test
