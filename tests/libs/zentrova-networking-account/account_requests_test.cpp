/*
 * Drives the account calls against the fake platform and compares both what they return and what
 * they sent: method, path, headers in order, and body or query. The main test is one long story in
 * which each step needs the state left by earlier ones, from sign-up through verification,
 * password reset and sign-out to removal. A second test scripts success answers with unfit bodies,
 * and the last covers form encoding alone. After each fixture test the captured log is searched
 * for the password and the client secret.
 */
#include "zentrova/networking/account.hpp"

#include <gtest/gtest.h>

#include "zentrova/test/log_capture.hpp"
#include "zentrova/test/platform_session.hpp"
#include "zentrova/test/printers.hpp"

namespace zentrova::networking {
namespace {

using model::ErrorCode;
using model::ErrorResponse;
using network::Environment;

class AccountRequestsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& line : log_.lines()) {
      // Only passwords spelled "secret-pw" are caught here, so a new test should use that text
      // where the log matters.
      EXPECT_EQ(line.message.find("secret-pw"), std::string::npos) << line.message;
      EXPECT_EQ(line.message.find(session_.platform.client_secret()), std::string::npos)
          << line.message;
    }
  }

  // Returns a copy of the newest recorded call. At least one must have been sent, since back() on
  // an empty list is undefined.
  fake::RecordedRequest last_sent() const { return session_.platform.platform_requests().back(); }

  test::PlatformSession session_;
  test::LogCapture log_;
  // Members are initialised in the order they are declared, so this reads the environment after
  // session_ has been set up.
  network::ClientCredentials credentials_ = network::default_credentials();
};

// The email holds a plus on purpose: in a form or a query a bare plus reads as a blank, so a
// missing escape would name another account.
TEST_F(AccountRequestsTest, AnAccountsLifeAgainstThePlatform) {
  const std::string email = "a+b@x.y";
  auto signed_up =
      sign_up(Environment::Dev, credentials_, model::SignupParams{{email, "secret-pw"}});
  ASSERT_TRUE(signed_up.has_value()) << signed_up.error().message;
  EXPECT_EQ(signed_up->data->email, email);
  EXPECT_EQ(test::own_headers(last_sent()),
            (std::vector<std::string>{"Content-Type: application/json", "User-agent: cli"}));
  // The same email is refused even with a different password.
  EXPECT_EQ(sign_up(Environment::Dev, credentials_, model::SignupParams{{email, "x"}}).error(),
            (ErrorResponse{ErrorCode::EmailAlreadyExist, "Email already exists."}));

  // The password is right, but the email is not yet verified, so the answer is a status and not an
  // error. This call names itself "zentrova-cli", while sign_up() sends "cli".
  auto unverified =
      sign_in(Environment::Dev, credentials_, model::LoginParams{{email, "secret-pw"}});
  EXPECT_EQ(unverified, network::AccountStatus(network::Incomplete{ErrorCode::EmailNotVerified}));
  EXPECT_EQ(
      test::own_headers(last_sent()),
      (std::vector<std::string>{"Content-Type: application/json", "User-agent: zentrova-cli"}));

  ASSERT_TRUE(resend_confirmation(Environment::Dev, credentials_, email).has_value());
  EXPECT_EQ(last_sent().body, "email=a%2Bb%40x.y");
  EXPECT_EQ(test::own_headers(last_sent()),
            (std::vector<std::string>{"User-agent: cli", "Accept: application/json",
                                      "Content-Type: application/x-www-form-urlencoded"}));
  // Stands in for the user following the link in the mail, and the steps below depend on it.
  session_.platform.verify_account(email);

  auto status = account_status(Environment::Dev, credentials_, email);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(std::holds_alternative<network::Ready>(*status));
  // The decoded value and the raw query are both checked, which shows that the email was encoded
  // exactly once.
  EXPECT_EQ(last_sent().query_value("email"), email);
  EXPECT_NE(last_sent().raw_query.find("email=a%2Bb%40x.y"), std::string::npos);
  EXPECT_EQ(test::own_headers(last_sent()),
            (std::vector<std::string>{"Accept: application/json",
                                      "Content-Type: application/x-www-form-urlencoded"}));

  auto ready = sign_in(Environment::Dev, credentials_, model::LoginParams{{email, "secret-pw"}});
  ASSERT_TRUE(ready.has_value());
  // This first token is kept to the end: it must still work after the password reset and after the
  // second token is signed out.
  std::string token = std::get<network::Ready>(*ready).access_token;

  auto user = current_user(Environment::Dev, credentials_, token);
  ASSERT_TRUE(user.has_value()) << user.error().message;
  EXPECT_EQ(user->email, email);
  EXPECT_EQ(test::own_headers(last_sent()),
            (std::vector<std::string>{"Authorization: " + token, "Accept: application/json",
                                      "Content-Type: application/x-www-form-urlencoded"}));

  ASSERT_TRUE(
      resend_reset_password_instructions(Environment::Dev, credentials_, email).has_value());
  // The token would reach a user by mail, so the test takes it straight from the platform.
  auto reset_token = session_.platform.reset_token(email);
  ASSERT_TRUE(reset_token.has_value());
  auto reset = reset_password(Environment::Dev, credentials_,
                              model::make_reset_password_params(*reset_token, "new-pw"));
  ASSERT_TRUE(reset.has_value()) << reset.error().message;
  EXPECT_EQ(
      test::own_headers(last_sent()),
      (std::vector<std::string>{"Content-Type: application/json", "Accept: application/json"}));
  EXPECT_EQ(last_sent().method, "PUT");
  // Signing in with the new password shows that the reset took effect, and it gives a second token
  // beside the first.
  auto second = sign_in(Environment::Dev, credentials_, model::LoginParams{{email, "new-pw"}});
  ASSERT_TRUE(second.has_value() && std::holds_alternative<network::Ready>(*second));
  const std::string second_token = std::get<network::Ready>(*second).access_token;

  ASSERT_TRUE(sign_out(Environment::Dev, credentials_, second_token).has_value());
  EXPECT_EQ(last_sent().method, "DELETE");
  EXPECT_EQ(last_sent().path, "/v1/users/sign_out");
  EXPECT_EQ(test::own_headers(last_sent()),
            (std::vector<std::string>{"Authorization: " + second_token, "Accept: application/json",
                                      "Content-Type: application/x-www-form-urlencoded"}));
  // The first sign-out made the token unknown, so repeating it is refused rather than accepted
  // quietly.
  EXPECT_EQ(sign_out(Environment::Dev, credentials_, second_token).error(),
            (ErrorResponse{ErrorCode::Unauthorized, "Unauthorized access."}))
      << "the platform no longer knows the token";

  // Uses the first token, since only the second was signed out. Once the account is gone that
  // token is refused, and signing in gives NotFound instead of an error.
  ASSERT_TRUE(remove_account(Environment::Dev, credentials_, token).has_value());
  EXPECT_EQ(last_sent().method, "DELETE");
  EXPECT_EQ(test::own_headers(last_sent()),
            (std::vector<std::string>{"Authorization: " + token, "User-agent: cli"}));
  EXPECT_FALSE(session_.platform.has_account(email));
  EXPECT_EQ(current_user(Environment::Dev, credentials_, token).error(),
            (ErrorResponse{ErrorCode::Unauthorized, "Unauthorized access."}));
  EXPECT_EQ(sign_in(Environment::Dev, credentials_, model::LoginParams{{email, "new-pw"}}),
            network::AccountStatus(network::NotFound{}));
}

// A 200 alone is not enough. An empty body has no JSON value to read and fails at column 0, and {}
// is valid JSON but lacks the message, which is noticed at its closing brace, column 2.
TEST_F(AccountRequestsTest, SuccessBodiesMustReadAsTheirRecord) {
  session_.platform.script("DELETE", "/v1/users", {200, {}, ""});
  auto removed = remove_account(Environment::Dev, credentials_, "tok");
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error(),
            (ErrorResponse{ErrorCode::ParseError, "EOF while parsing a value at line 1 column 0"}));

  session_.platform.script("POST", "/v1/resend_confirmation", {200, {}, "{}"});
  auto resent = resend_confirmation(Environment::Dev, credentials_, "a@b.c");
  ASSERT_FALSE(resent.has_value());
  EXPECT_EQ(resent.error(),
            (ErrorResponse{ErrorCode::ParseError, "missing field `message` at line 1 column 2"}));
}

// These rules differ from percent_encode(): a blank becomes a plus, so a real plus must become
// %2B, and the tilde is escaped, while the asterisk stays.
TEST(FormEncode, FollowsTheFormRules) {
  EXPECT_EQ(form_encode("Az09*-._"), "Az09*-._");
  EXPECT_EQ(form_encode("a b+c&d@e~"), "a+b%2Bc%26d%40e%7E");
  EXPECT_EQ(form_encode(""), "");
}

}  // namespace
}  // namespace zentrova::networking
