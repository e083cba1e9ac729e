/*
 * Builds and sends the two Google requests of a sign-in. get_token trades the authorization code
 * for tokens, and get_profile then uses the access token to read the user's data. Each has a
 * separate builder and hands its request to network::request with the matching parser.
 */
#include "zentrova/networking/oauth.hpp"

#include <nlohmann/json.hpp>
#include <varnu/log/log.hpp>

#include "zentrova/network/network.hpp"
#include "zentrova/network/settings.hpp"

namespace zentrova::networking::oauth {

network::Request token_request(const GoogleClient& client, const CodeExchange& exchange) {
  // Keys in alphabetical order, which is also the order Google's own clients send them in.
  nlohmann::ordered_json body;
  // ordered_json keeps insertion order, so the order of these assignments is the order of the keys
  // in the body.
  body["client_id"] = client.id;
  body["client_secret"] = client.secret;
  body["code"] = exchange.code;
  body["code_verifier"] = exchange.code_verifier;
  body["grant_type"] = "authorization_code";
  body["redirect_uri"] = exchange.redirect_uri;
  network::Request request(network::Method::Post, network::google_token_origin() + "/token");
  request.json_body(body);
  return request;
}

std::expected<model::TokenResponse, model::ErrorResponse> get_token(const GoogleClient& client,
                                                                    const CodeExchange& exchange) {
  varnu::log::debug(kGetTokenTarget, "Exchange code with token: ");
  return network::request(token_request(client, exchange), model::token_response_from_json);
}

network::Request profile_request(std::string_view access_token) {
  network::Request request(network::Method::Get,
                           network::google_api_origin() + "/oauth2/v1/userinfo?alt=json");
  // The prefix is added here, so the caller passes the bare token; one that already starts with
  // "Bearer " would get it twice.
  request.header("Authorization", "Bearer " + std::string(access_token));
  return request;
}

std::expected<model::UserInfo, model::ErrorResponse> get_profile(std::string_view access_token) {
  // The token is masked by a fixed text; the argument itself is not passed to the log.
  varnu::log::debug(kGetProfileTarget, "Get profile with token: ***");
  return network::request(profile_request(access_token), model::user_info_from_json);
}

}  // namespace zentrova::networking::oauth
