#include "src/google/commands.hpp"
#include "src/google/google_sign_in.hpp"
#include "src/google/pkce.hpp"
#include "zentrova/network/settings.hpp"
#include "zentrova/network/url.hpp"

namespace varnu::google {

std::string get_consent_url(shell::AppHandle& app, std::string redirect_uri) {
  const SignIn sign_in = google_sign_in(app).sign_ins().begin(std::move(redirect_uri));
  return zentrova::network::build_consent_url(zentrova::network::google_client_id(),
                                              sign_in.redirect_uri, sign_in.state,
                                              code_challenge(sign_in.code_verifier));
}

}  // namespace varnu::google
