/*
 * Signs in with username and password, and on a Ready status puts the access token in the store
 * before the status goes back to the caller.
 */
#include <variant>

#include "src/account/commands.hpp"
#include "src/account/unauthorized.hpp"
#include "src/store/token.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/account.hpp"

namespace varnu::account {
namespace {
constexpr std::string_view kTarget = "varnu_lib::account::command_login";
}

std::expected<AccountStatus, ErrorResponse> command_login(shell::AppHandle& app, Environment env,
                                                          const std::string& username,
                                                          const std::string& password) {
  auto status = or_unauthorized(
      zentrova::networking::sign_in(env, zentrova::network::default_credentials(),
                                    zentrova::model::LoginParams{{username, password}}));
  // A failure leaves here, so the dereference of status below has a value.
  if (!status) return status;
  // The page reads the token from the store as soon as it has the answer.
  if (const auto* ready = std::get_if<zentrova::network::Ready>(&*status)) {
    store::store_token(app, ready->access_token);
  }
  // Reached for a status other than Ready too, so this line does not show that a token was stored.
  log::debug(kTarget, "Logged in successfully.");
  return status;
}

}  // namespace varnu::account
