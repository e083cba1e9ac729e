/*
 * Asks the platform to delete the account behind an access token; kTarget and the message go along
 * as arguments because nothing_or_unauthorized writes the success line itself, and only when the
 * request succeeded.
 */
#include "src/account/commands.hpp"
#include "src/account/unauthorized.hpp"
#include "zentrova/networking/account.hpp"

namespace varnu::account {
namespace {
constexpr std::string_view kTarget = "varnu_lib::account::command_remove_account";
}

std::expected<void, ErrorResponse> command_remove_account(Environment env,
                                                          const std::string& access_token) {
  return nothing_or_unauthorized(zentrova::networking::remove_account(
                                     env, zentrova::network::default_credentials(), access_token),
                                 kTarget, "Removed successfully.");
}

}  // namespace varnu::account
