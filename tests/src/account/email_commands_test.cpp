// The confirmation and password-reset e-mails and the new password: the probe, one request, and
// every failure told as {100, "Unauthorized access."}. The address goes out form-encoded once.

#include <gtest/gtest.h>

#include "command_table_runner.hpp"

namespace varnu::account::test {
namespace {

// The platform's own code 1000 and its message never reach the page, which gets code 100 instead.
// The body is not reported as unreadable either: the log goes from the status line straight to the
// message.
const Case kPlatformError = {
    .what = "422 with the platform's own error",
    .answer = json(422, R"({"error_code":1000,"message":"Email not found."})"),
    .page = kUnauthorized,
    .log = {kProbing, kOnline, failed_status(422), kUnauthorizedMessage}};

// The two resend commands send the same body and headers to their own routes, and log the same
// line under their own targets.
void run_resend(const std::string& command, const std::string& path, const std::string& target) {
  const std::string sent_line = "[" + target + "][DEBUG] Resend email in successfully.";
  // In the form body "+" becomes "%2B", the space becomes "+" and "@" becomes "%40"; encoding
  // twice would show "%252B". The secret "email=" catches a log line that holds the form body. The
  // table keeps the default for probes, so the cases expect the probe's lines first.
  const Table table{
      .command = command,
      .args = {{"env", "Dev"}, {"email", "a+b c@x.io"}},
      .sent = {.method = "POST",
               .path = path,
               .headers = {"User-agent: cli", "Accept: application/json",
                           "Content-Type: application/x-www-form-urlencoded"},
               .body = "email=a%2Bb+c%40x.io"},
      .secrets = {"email="},
  };
  // The page gets null for a 200 or a 201 with a readable record, and nothing of that record is
  // passed on. The error code decides whether a body counts as a record: 1001 is accepted, 1005 is
  // logged as unreadable. No row sets token_after, so the prior token must survive each call.
  run(table,
      joined(
          {
              {.what = "200 with a message",
               .answer = json(200, R"({"message":"sent"})"),
               .ok = true,
               .page = "null",
               .log = {kProbing, kOnline, sent_line}},
              {.what = "201 with a full authorization record",
               .answer = json(201, R"({"message":"m","user":null,"user_email":null,)"
                                   R"("user_info":null,"error_code":1001,"other":{"a":[]}})"),
               .ok = true,
               .page = "null",
               .log = {kProbing, kOnline, sent_line}},
              {.what = "an empty address still sends its pair",
               .answer = json(200, R"({"message":"sent"})"),
               .args = Json{{"env", "Dev"}, {"email", ""}},
               .sent_body = "email=",
               .ok = true,
               .page = "null",
               .log = {kProbing, kOnline, sent_line}},
              {.what = "an error code that is no account state",
               .answer = json(200, R"({"message":"m","error_code":1005})"),
               .page = kUnauthorized,
               .log = {kProbing, kOnline, kNotARecord, kUnauthorizedMessage}},
              kPlatformError,
          },
          unauthorized_failures({"{}", "sent!", "null", ""})));
}

TEST(ResendEmailVerificationCommand, SendsTheFormAndAnswersNullOrUnauthorized) {
  run_resend("resend_email_verification", "/v1/resend_confirmation",
             "varnu_lib::account::command_resend_confirmation_email");
}

// The target is compared letter for letter, including its final "t", so the text here and the one
// the command logs must change together.
TEST(ResendResetPasswordInstructionCommand, SendsTheFormAndAnswersNullOrUnauthorized) {
  run_resend("resend_reset_password_instruction", "/v1/resend_reset_password_instructions",
             "varnu_lib::account::command_resend_reset_password_instructiont");
}

// The page gives the password once and the command sends it twice, as password and as
// confirmation. Unlike the resend commands, this one hands a record back to the page.
TEST(ResetPasswordCommand, ConfirmsTheSamePasswordAndAnswersThePlatformsRecord) {
  const std::string reset =
      "[varnu_lib::account::command_reset_password][DEBUG] Reset password successfully.";
  const Table table{
      .command = "reset_password",
      .args = {{"env", "Dev"}, {"token", "rst-tok"}, {"password", "new pw"}},
      .sent = {.method = "PUT",
               .path = "/v1/users/password",
               .headers = {"Content-Type: application/json", "Accept: application/json"},
               .body = R"({"user":{"reset_password_token":"rst-tok","password":"new pw",)"
                       R"("password_confirmation":"new pw"}})"},
      .secrets = {"rst-tok", "new pw"},
  };
  // The answer is rebuilt from two keys: a missing code becomes null, and the unknown key "x" is
  // dropped, so {"x":1,"message":"m","code":3} reaches the page as {"code":3,"message":"m"}. The
  // message is required, which is why "{}" stands among the unreadable bodies, next to the
  // malformed "]".
  run(table, joined(
                 {
                     {.what = "201 with only a message",
                      .answer = json(201, R"({"message":"changed"})"),
                      .ok = true,
                      .page = R"({"code":null,"message":"changed"})",
                      .log = {kProbing, kOnline, reset}},
                     {.what = "200 with a code and unknown keys",
                      .answer = json(200, R"({"x":1,"message":"m","code":3})"),
                      .ok = true,
                      .page = R"({"code":3,"message":"m"})",
                      .log = {kProbing, kOnline, reset}},
                     kPlatformError,
                 },
                 unauthorized_failures({"{}", "]", "null", ""})));
}

}  // namespace
}  // namespace varnu::account::test
