#include "src/account/commands.hpp"
#include "src/store/token.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/account.hpp"

namespace varnu::account {
namespace {
constexpr std::string_view kTarget = "varnu_lib::account::command_logout";
}

void command_logout(shell::AppHandle& app, Environment env, const std::string& access_token) {
  log::debug(kTarget, "Logging out current account.");
  auto signed_out =
      zentrova::networking::sign_out(env, zentrova::network::default_credentials(), access_token);
  if (!signed_out) {
    log::error(kTarget, "Error: {}", zentrova::model::error_response_display(signed_out.error()));
  }
  // Whatever the platform answered, the user asked to be signed out here: a token left in the
  // store would sign the next person at this desk in as this one.
  store::remove_token(app);
}

}  // namespace varnu::account
