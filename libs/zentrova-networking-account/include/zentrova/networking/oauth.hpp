#pragma once
// Google's two requests of the sign-in: the authorization code exchanged for tokens, and the
// profile read with the access token. Both run through the generic pipeline (probe first) and pass
// its ErrorResponse on unchanged. Neither the code, the verifier, the client secret nor a token is
// ever written to the log.

#include <expected>
#include <string>
#include <string_view>

#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/google.hpp"
#include "zentrova/network/http.hpp"

namespace zentrova::networking::oauth {

inline constexpr std::string_view kGetTokenTarget = "zentrova_networking_account::oauth::get_token";
inline constexpr std::string_view kGetProfileTarget =
    "zentrova_networking_account::oauth::get_profile";

// The program's OAuth client at Google.
struct GoogleClient {
  std::string id;
  std::string secret;
};

// What one sign-in sends with its code: the PKCE verifier whose challenge the consent page got,
// and the very redirect URI the consent page was given (Google compares the two).
struct CodeExchange {
  std::string code;
  std::string code_verifier;
  std::string redirect_uri;
};

// POST <token origin>/token with the compact JSON body {client_id, client_secret, code,
// code_verifier, grant_type, redirect_uri} and no header but its Content-Type.
network::Request token_request(const GoogleClient& client, const CodeExchange& exchange);
std::expected<model::TokenResponse, model::ErrorResponse> get_token(const GoogleClient& client,
                                                                    const CodeExchange& exchange);

// GET <API origin>/oauth2/v1/userinfo?alt=json with "Authorization: Bearer <token>".
network::Request profile_request(std::string_view access_token);
std::expected<model::UserInfo, model::ErrorResponse> get_profile(std::string_view access_token);

}  // namespace zentrova::networking::oauth
