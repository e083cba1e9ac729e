/*
 * Turns account operations into HTTP requests and runs them. Each operation has a builder that
 * picks method, URL, body and headers, and a sender that passes the built request on. sign_in and
 * account_status go to request_login, sign_out talks to an HttpClient itself, and the others go to
 * network::request with the parser for their result type. Headers are appended in call order, and
 * json_body may append one too, so the order of statements in a builder is the order of its
 * headers.
 */
#include "zentrova/networking/account.hpp"

#include <fmt/format.h>

#include "zentrova/network/url.hpp"

namespace zentrova::networking {
namespace {

using network::Method;
using network::Request;

constexpr std::string_view kJson = "application/json";
constexpr std::string_view kForm = "application/x-www-form-urlencoded";
// Sent by sign-in alone; the other requests that set a User-agent send the client kind's name.
constexpr std::string_view kZentrovaAgent = "zentrova-cli";

// The same name that build_base_url puts in the client_id parameter, so agent and query agree.
std::string kind_agent(const network::ClientCredentials& credentials) {
  return std::string(network::client_kind_name(credentials.client_kind));
}

// The two resend requests differ only in their address.
Request resend_request(std::string url, const network::ClientCredentials& credentials,
                       std::string_view email) {
  Request request(Method::Post, std::move(url));
  request.raw_body("email=" + form_encode(email));
  request.header("User-agent", kind_agent(credentials));
  request.header("Accept", std::string(kJson));
  request.header("Content-Type", std::string(kForm));
  return request;
}

}  // namespace

// Not interchangeable with percent_encode: here a blank becomes "+", "*" stays and "~" is encoded,
// so "a b~*" gives "a+b%7E*", where percent_encode gives "a%20b~%2A". A literal "+" becomes "%2B",
// which keeps it distinct from a blank.
std::string form_encode(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' ||
                byte == '_';
    if (kept) {
      out.push_back(c);
    } else if (byte == ' ') {
      out.push_back('+');
    } else {
      out += fmt::format("%{:02X}", byte);
    }
  }
  return out;
}

Request sign_in_request(network::Environment environment,
                        const network::ClientCredentials& credentials,
                        const model::LoginParams& params) {
  Request request(Method::Post, network::build_login_url(environment, credentials));
  // Comes before header() so that the Content-Type it adds stands ahead of User-agent.
  request.json_body(model::to_ordered_json(params));
  request.header("User-agent", std::string(kZentrovaAgent));
  return request;
}

Request account_status_request(network::Environment environment,
                               const network::ClientCredentials& credentials,
                               std::string_view email) {
  // The address is passed raw because the URL builder encodes it; running it through form_encode
  // first would encode it twice.
  Request request(Method::Get, network::build_account_status_url(environment, credentials, email));
  request.header("Accept", std::string(kJson));
  // Sent although this GET has no body; me_request and sign_out_request do the same.
  request.header("Content-Type", std::string(kForm));
  return request;
}

Request sign_up_request(network::Environment environment,
                        const network::ClientCredentials& credentials,
                        const model::SignupParams& params) {
  // Posts to the URL that remove_account_request later uses with DELETE.
  Request request(Method::Post, network::build_users_url(environment, credentials));
  request.json_body(model::to_ordered_json(params));
  request.header("User-agent", kind_agent(credentials));
  return request;
}

Request me_request(network::Environment environment, const network::ClientCredentials& credentials,
                   std::string access_token) {
  Request request(Method::Get, network::build_me_url(environment, credentials));
  // The token is the whole header value, with no "Bearer " put in front, unlike in the Google
  // profile request. A control character in it makes header() record a build error.
  request.header("Authorization", std::move(access_token));
  request.header("Accept", std::string(kJson));
  request.header("Content-Type", std::string(kForm));
  return request;
}

Request remove_account_request(network::Environment environment,
                               const network::ClientCredentials& credentials,
                               std::string access_token) {
  Request request(Method::Delete, network::build_users_url(environment, credentials));
  request.header("Authorization", std::move(access_token));
  // Here the agent follows the token, and neither Accept nor Content-Type is set, unlike in the
  // other two requests that carry a token.
  request.header("User-agent", kind_agent(credentials));
  return request;
}

Request resend_confirmation_request(network::Environment environment,
                                    const network::ClientCredentials& credentials,
                                    std::string_view email) {
  // Supplies only the URL; body and headers come from resend_request, so a change there affects
  // both resend calls.
  return resend_request(network::build_resend_confirmation_url(environment, credentials),
                        credentials, email);
}

Request resend_reset_password_instructions_request(network::Environment environment,
                                                   const network::ClientCredentials& credentials,
                                                   std::string_view email) {
  return resend_request(
      network::build_resend_reset_password_instructions_url(environment, credentials), credentials,
      email);
}

Request reset_password_request(network::Environment environment,
                               const network::ClientCredentials& credentials,
                               const model::ResetPasswordParams& params) {
  Request request(Method::Put, network::build_reset_password_url(environment, credentials));
  // Adds the JSON Content-Type first, so Accept comes second. This request carries no
  // Authorization header and no User-agent.
  request.json_body(model::to_ordered_json(params));
  request.header("Accept", std::string(kJson));
  return request;
}

Request sign_out_request(network::Environment environment,
                         const network::ClientCredentials& credentials, std::string access_token) {
  Request request(Method::Delete, network::build_logout_url(environment, credentials));
  request.header("Authorization", std::move(access_token));
  request.header("Accept", std::string(kJson));
  request.header("Content-Type", std::string(kForm));
  return request;
}

// A value does not mean signed in: NotFound and Incomplete are values too, and only Ready holds a
// token. The error side covers failed sends and answers that request_login does not recognise.
std::expected<network::AccountStatus, model::ErrorResponse> sign_in(
    network::Environment environment, const network::ClientCredentials& credentials,
    const model::LoginParams& params) {
  return network::request_login(sign_in_request(environment, credentials, params));
}

// Shares the sign-in mapping, so a 200 counts as Ready only if it has an Authorization header, and
// a 422 gives Incomplete with the platform's code.
std::expected<network::AccountStatus, model::ErrorResponse> account_status(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string_view email) {
  return network::request_login(account_status_request(environment, credentials, email));
}

std::expected<model::SignupResult, model::ErrorResponse> sign_up(
    network::Environment environment, const network::ClientCredentials& credentials,
    const model::SignupParams& params) {
  // The parser passed along must match the declared result type; this pairing is what sets the
  // senders on network::request apart, besides their builders.
  return network::request(sign_up_request(environment, credentials, params),
                          model::signup_result_from_json);
}

std::expected<model::User, model::ErrorResponse> current_user(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token) {
  return network::request(me_request(environment, credentials, std::move(access_token)),
                          model::user_from_json);
}

std::expected<model::Empty, model::ErrorResponse> remove_account(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token) {
  return network::request(remove_account_request(environment, credentials, std::move(access_token)),
                          model::empty_from_json);
}

std::expected<model::ZrvAuthorization, model::ErrorResponse> resend_confirmation(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string_view email) {
  // Parsed into the same record type that request_login reads from a 422, here from JSON text
  // instead of bytes.
  return network::request(resend_confirmation_request(environment, credentials, email),
                          model::zrv_authorization_from_json);
}

std::expected<model::ZrvAuthorization, model::ErrorResponse> resend_reset_password_instructions(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string_view email) {
  return network::request(
      resend_reset_password_instructions_request(environment, credentials, email),
      model::zrv_authorization_from_json);
}

std::expected<model::ResetPasswordResponse, model::ErrorResponse> reset_password(
    network::Environment environment, const network::ClientCredentials& credentials,
    const model::ResetPasswordParams& params) {
  return network::request(reset_password_request(environment, credentials, params),
                          model::reset_password_response_from_json);
}

std::expected<void, model::ErrorResponse> sign_out(network::Environment environment,
                                                   const network::ClientCredentials& credentials,
                                                   std::string access_token) {
  // Uses the client directly because the generic pipeline would probe first and read the body.
  auto client = network::HttpClient::create();
  // Only the status counts: a body that never ends must not hold the sign-out, nor the token's
  // removal after it.
  auto response = client ? client->send_for_headers(
                               sign_out_request(environment, credentials, std::move(access_token)))
                         : std::unexpected(client.error());
  // Unknown, not the NetworkError of the other paths, tells the caller that no answer came; a
  // client that could not be created ends here too.
  if (!response) return std::unexpected(model::make_error_response(model::ErrorCode::Unknown));
  // Stricter than the pipeline's 200 or 201: a 204 or a 500 is also reported as Unauthorized.
  if (response->status != 200)
    return std::unexpected(model::make_error_response(model::ErrorCode::Unauthorized));
  // An expected<void> made from empty braces holds success.
  return {};
}

}  // namespace zentrova::networking
