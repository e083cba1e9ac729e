/*
 * Sends a new password together with its reset token; the caller needs the platform's answer, so
 * the result goes through or_unauthorized, which keeps the value, and the success line is written
 * here after a check.
 */
#include "src/account/commands.hpp"
#include "src/account/unauthorized.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/account.hpp"

namespace varnu::account {
namespace {
constexpr std::string_view kTarget = "varnu_lib::account::command_reset_password";
}

std::expected<zentrova::model::ResetPasswordResponse, ErrorResponse> command_reset_password(
    Environment env, const std::string& token, const std::string& password) {
  auto reset = or_unauthorized(zentrova::networking::reset_password(
      env, zentrova::network::default_credentials(),
      zentrova::model::make_reset_password_params(token, password)));
  if (reset) log::debug(kTarget, "Reset password successfully.");
  return reset;
}

}  // namespace varnu::account
