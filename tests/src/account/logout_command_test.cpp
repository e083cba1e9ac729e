// Logout: one request without the probe, the page always gets null, and the token leaves the
// account store whatever the platform answers.

#include <gtest/gtest.h>

#include "command_table_runner.hpp"

namespace varnu::account::test {
namespace {

const std::string kTarget = "[varnu_lib::account::command_logout]";
const std::string kLoggingOut = kTarget + "[DEBUG] Logging out current account.";
const std::string kRemoved = "[varnu_lib::store::remove_token][DEBUG] Access token is removed.";
const std::string kRefused =
    kTarget +
    R"([ERROR] Error: Error { error_code: Unauthorized, message: "Unauthorized access." })";
const std::string kUnsent =
    kTarget + R"([ERROR] Error: Error { error_code: Unknown, message: "Unknown error." })";
const std::string kUnknownMessage =
    "[zentrova_model::error_codes][DEBUG] Language code: None, Unknown error.";

TEST(LogoutCommand, RemovesTheTokenWhateverThePlatformAnswers) {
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
  const std::vector<std::string> signed_out = {kLoggingOut, kRemoved};
  const std::vector<std::string> refused = {kLoggingOut, kUnauthorizedMessage, kRefused, kRemoved};
  run(table, {
                 {.what = "200 with a body",
                  .answer = {200, {{"Content-Type", "application/json"}}, R"({"message":"bye"})"},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = signed_out},
                 {.what = "200 with garbage, never read",
                  .answer = {200, {}, "\x01\x02 not json"},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = signed_out},
                 {.what = "200 empty",
                  .answer = {200, {}, ""},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = signed_out},
                 {.what = "200 with the body cut short",
                  .answer = {200, {}, "{", true},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = signed_out},
                 {.what = "an empty token is sent as it is",
                  .answer = {200, {}, ""},
                  .args = Json{{"env", "Dev"}, {"accessToken", ""}},
                  .sent_headers =
                      std::vector<std::string>{"Authorization: ", "Accept: application/json",
                                               "Content-Type: application/x-www-form-urlencoded"},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = signed_out},
                 {.what = "204 is a refusal",
                  .answer = {204, {}, ""},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = refused},
                 {.what = "201 is a refusal",
                  .answer = {201, {}, "{}"},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = refused},
                 {.what = "401",
                  .answer = {401, {}, R"({"error_code":100,"message":"Unauthorized access."})"},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = refused},
                 {.what = "500",
                  .answer = {500, {{"Content-Type", "text/html"}}, "<h1>down</h1>"},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = refused},
                 {.what = "a token with a line feed never leaves",
                  .fake = Fake::NeverAsked,
                  .args = Json{{"env", "Dev"}, {"accessToken", "tok-out\nX-Injected: 1"}},
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = {kLoggingOut, kUnknownMessage, kUnsent, kRemoved}},
                 {.what = "the platform is down",
                  .fake = Fake::Stopped,
                  .ok = true,
                  .page = "null",
                  .token_after = std::nullopt,
                  .log = {kLoggingOut, kUnknownMessage, kUnsent, kRemoved}},
             });
}

}  // namespace
}  // namespace varnu::account::test
