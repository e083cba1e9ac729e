#include "src/google/commands.hpp"
#include "src/google/google_sign_in.hpp"
#include "src/google/page_answer.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/network/settings.hpp"
#include "zentrova/networking/oauth.hpp"

namespace varnu::google {
namespace {
constexpr std::string_view kTarget = "varnu_lib::google::command_get_token";
}

std::expected<shell::Json, shell::Json> get_token(shell::AppHandle& app,
                                                  const zentrova::model::OauthRedirect& redirect) {
  // Only a code that came back to this program's listener with the state of its own consent page
  // is exchanged, and only once Google has answered: the verifier that proves the sign-in is ours
  // is kept with it. While an exchange is under way its code is out, so no second exchange of it
  // runs beside it.
  auto sign_in = google_sign_in(app).sign_ins().take_code(redirect.code);
  if (!sign_in) {
    log::error(kTarget, "No sign-in of this program received this code.");
    return std::unexpected(
        error_json(zentrova::model::make_error_response(zentrova::model::ErrorCode::Unauthorized)));
  }
  namespace oauth = zentrova::networking::oauth;
  const oauth::GoogleClient client{zentrova::network::google_client_id(),
                                   zentrova::network::google_client_secret()};
  auto token =
      oauth::get_token(client, {redirect.code, sign_in->code_verifier, sign_in->redirect_uri});
  // A network error means Google never gave its answer, and the code may still be good: it is
  // kept for the page's next try. Once Google has answered, the code is spent either way.
  if (!token && token.error().error_code == zentrova::model::ErrorCode::NetworkError) {
    google_sign_in(app).sign_ins().keep_code(redirect.code, std::move(*sign_in));
  }
  return page_answer(token);
}

}  // namespace varnu::google
