/*
 * Fetches the user an access token belongs to; it does without or_unauthorized, so the caller can
 * still tell one failure from another by the error it gets.
 */
#include "src/account/commands.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/account.hpp"

namespace varnu::account {
namespace {
constexpr std::string_view kTarget = "varnu_lib::account::command_me";
}

std::expected<zentrova::model::User, ErrorResponse> command_me(Environment env,
                                                               const std::string& access_token) {
  log::debug(kTarget, "Getting current profile.");
  return zentrova::networking::current_user(env, zentrova::network::default_credentials(),
                                            access_token);
}

}  // namespace varnu::account
