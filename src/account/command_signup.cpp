/*
 * Registers a username and password and returns the platform's answer; nothing is put in the
 * store, so unlike the login it takes no AppHandle, and a failed request leaves no success line.
 */
#include "src/account/commands.hpp"
#include "src/account/unauthorized.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/account.hpp"

namespace varnu::account {
namespace {
constexpr std::string_view kTarget = "varnu_lib::account::command_signup";
}

std::expected<zentrova::model::SignupResult, ErrorResponse> command_signup(
    Environment env, const std::string& username, const std::string& password) {
  auto result = or_unauthorized(
      zentrova::networking::sign_up(env, zentrova::network::default_credentials(),
                                    zentrova::model::SignupParams{{username, password}}));
  if (result) log::debug(kTarget, "Signed up successfully.");
  return result;
}

}  // namespace varnu::account
