#pragma once
// The account commands: password sign-in and the account status of an address, sign-up, the
// current user, account removal, the confirmation and password-reset e-mails, the new password,
// and logout. Each call makes one platform request through the account client and runs as a task
// on the worker runtime. Passwords, tokens and form bodies never reach the log.

#include <expected>
#include <string>

#include "varnu/shell/app.hpp"
#include "zentrova/model/account.hpp"
#include "zentrova/model/error_codes.hpp"
#include "zentrova/network/environment.hpp"
#include "zentrova/network/network.hpp"

namespace varnu::account {

using zentrova::model::ErrorResponse;
using zentrova::network::AccountStatus;
using zentrova::network::Environment;

// Signs in with e-mail and password (no probe). A Ready status is stored as the access token
// before the page is answered. Every failure is {100, "Unauthorized access."}.
std::expected<AccountStatus, ErrorResponse> command_login(shell::AppHandle& app, Environment env,
                                                          const std::string& username,
                                                          const std::string& password);

// Where the account of an address stands (no probe); nothing is stored. Every failure is 100.
std::expected<AccountStatus, ErrorResponse> command_check_email_oauth(Environment env,
                                                                      const std::string& email);

// Creates an account; the platform's answer as it sent it. Every failure is 100.
std::expected<zentrova::model::SignupResult, ErrorResponse> command_signup(
    Environment env, const std::string& username, const std::string& password);

// The signed-in user. The pipeline's error passes through unchanged.
std::expected<zentrova::model::User, ErrorResponse> command_me(Environment env,
                                                               const std::string& access_token);

// Deletes the account; the stored token stays. Every failure is 100.
std::expected<void, ErrorResponse> command_remove_account(Environment env,
                                                          const std::string& access_token);

// Ask the platform to send the confirmation e-mail or the password-reset instructions again.
// Every failure is 100.
std::expected<void, ErrorResponse> command_resend_email_verification(Environment env,
                                                                     const std::string& email);
std::expected<void, ErrorResponse> command_resend_reset_password_instruction(
    Environment env, const std::string& email);

// Sets a new password with the reset token from the instructions. Every failure is 100.
std::expected<zentrova::model::ResetPasswordResponse, ErrorResponse> command_reset_password(
    Environment env, const std::string& token, const std::string& password);

// Signs the token out at the platform (no probe) and removes it from the account store whatever
// the platform answers; a refusal is only logged. The page always gets null.
void command_logout(shell::AppHandle& app, Environment env, const std::string& access_token);

}  // namespace varnu::account
