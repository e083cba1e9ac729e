/*
 * Asks the platform for another mail with the password-reset instructions, and passes on success
 * without the answer's content.
 */
#include "src/account/commands.hpp"
#include "src/account/unauthorized.hpp"
#include "zentrova/networking/account.hpp"

namespace varnu::account {
namespace {
// Log readers know this command by this target, spelling included.
constexpr std::string_view kTarget =
    "varnu_lib::account::command_resend_reset_password_instructiont";
}  // namespace

std::expected<void, ErrorResponse> command_resend_reset_password_instruction(
    Environment env, const std::string& email) {
  // The confirmation e-mail's command logs the same text, so in the log only the target tells the
  // two apart.
  return nothing_or_unauthorized(zentrova::networking::resend_reset_password_instructions(
                                     env, zentrova::network::default_credentials(), email),
                                 kTarget, "Resend email in successfully.");
}

}  // namespace varnu::account
