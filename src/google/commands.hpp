#pragma once
// Google sign-in, as the page sees it. The consent URL starts a sign-in with fresh secrets (a
// `state` and a PKCE verifier, kept in the application's GoogleSignIn); the loopback listener
// takes only the redirect that brings that `state` back, keeps the code with the sign-in's
// secrets and hands the redirect to the page as the event "oauth_redirect_uri"; the exchange of
// that code then sends the verifier and the redirect URI the consent page was given.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "varnu/shell/app.hpp"
#include "varnu/shell/json.hpp"
#include "zentrova/model/google.hpp"

namespace varnu::google {

inline constexpr std::string_view kRedirectEvent = "oauth_redirect_uri";

// The address of Google's consent page for a sign-in whose redirect comes back to `redirect_uri`.
std::string get_consent_url(shell::AppHandle& app, std::string redirect_uri);

// Starts the loopback listener on the first free port of 8000 to 8003 and answers that port, or
// the system's text of the last failed bind.
std::expected<std::uint16_t, std::string> start_server(shell::AppHandle& app);

// What the listener does with the one redirect it takes: logs it without its secrets and emits
// the event when its query reads as an OauthRedirect. `address` is the full redirected address.
void handle_oauth_redirect(shell::AppHandle& app, std::string_view address);

// Exchanges the redirect's code for Google's tokens; the page's JSON of the TokenResponse, or of
// the ErrorResponse.
std::expected<shell::Json, shell::Json> get_token(shell::AppHandle& app,
                                                  const zentrova::model::OauthRedirect& redirect);

// Reads the Google profile of the access token; the page's JSON of the UserInfo, or of the
// ErrorResponse.
std::expected<shell::Json, shell::Json> get_profile(std::string_view access_token);

}  // namespace varnu::google
