/*
 * Asks the platform to mail the confirmation again to an address; the request carries no access
 * token, and whatever a successful answer holds is dropped by nothing_or_unauthorized, so the
 * caller learns only that it worked.
 */
#include "src/account/commands.hpp"
#include "src/account/unauthorized.hpp"
#include "zentrova/networking/account.hpp"

namespace varnu::account {
namespace {
// Log readers know this command by this target.
constexpr std::string_view kTarget = "varnu_lib::account::command_resend_confirmation_email";
}  // namespace

std::expected<void, ErrorResponse> command_resend_email_verification(Environment env,
                                                                     const std::string& email) {
  return nothing_or_unauthorized(zentrova::networking::resend_confirmation(
                                     env, zentrova::network::default_credentials(), email),
                                 kTarget, "Resend email in successfully.");
}

}  // namespace varnu::account
