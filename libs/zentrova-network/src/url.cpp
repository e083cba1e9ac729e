/*
 * Assembles the platform's request URLs and Google's consent URL as text. A platform URL starts in
 * build_base_url with scheme, host and the client parameters, gains its path through endpoint,
 * add_route and add_segment, and is joined by Url::text. Values are encoded when they are added,
 * so text() only concatenates and must not encode again. The consent URL is formatted directly,
 * because it goes to another host and takes none of the platform's parameters.
 */
#include "zentrova/network/url.hpp"

#include <fmt/format.h>

#include "zentrova/network/settings.hpp"

namespace zentrova::network {
namespace {

// Plain range tests keep the result independent of the locale, which std::isalnum would not.
bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

Url endpoint(Environment environment, const ClientCredentials& credentials,
             std::string_view route) {
  Url url = build_base_url(environment, credentials);
  url.add_route(route);
  return url;
}

}  // namespace

std::string percent_encode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (is_unreserved(byte)) {
      out.push_back(c);
    } else {
      // Works byte by byte, so a UTF-8 "é" becomes "%C3%A9". The width of two keeps the leading
      // zero: a newline gives "%0A".
      out += fmt::format("%{:02X}", byte);
    }
  }
  return out;
}

Url& Url::add_segment(std::string_view segment) {
  // Encoding keeps the value a single path segment: "a/b" becomes "a%2Fb" and cannot add a level.
  routes.push_back(percent_encode(segment));
  return *this;
}

Url& Url::add_route(std::string_view route) {
  // Stored unencoded so that the slashes in a route such as "v1/users" still divide the path. Text
  // from outside belongs in add_segment.
  routes.emplace_back(route);
  return *this;
}

Url& Url::add_parameter(std::string key, std::string_view value) {
  // Only the value is encoded, so the key must already be fit for a URL. Adding a key a second
  // time replaces its value.
  parameters[std::move(key)] = percent_encode(value);
  return *this;
}

std::string Url::text() const {
  std::string out = scheme + "://" + host;
  for (const auto& route : routes) {
    out += '/';
    out += route;
  }
  // The first parameter follows "?", later ones "&", and without parameters neither is written.
  // Routes "a" and "b" with k=1 and m=2 end in "/a/b?k=1&m=2".
  char separator = '?';
  for (const auto& [key, value] : parameters) {
    out += separator;
    out += key;
    out += '=';
    out += value;
    separator = '&';
  }
  return out;
}

// The client parameters go into the query of each URL built on this, so the finished text contains
// the client secret and does not belong in a log.
Url build_base_url(Environment environment, const ClientCredentials& credentials) {
  Url url;
  url.scheme = api_protocol(environment);
  url.host = api_host(environment);
  url.add_parameter("client_id", client_kind_name(credentials.client_kind));
  url.add_parameter("client_secret", credentials.secret);
  return url;
}

std::string build_login_url(Environment environment, const ClientCredentials& credentials) {
  return endpoint(environment, credentials, "v1/users/sign_in").text();
}
std::string build_logout_url(Environment environment, const ClientCredentials& credentials) {
  return endpoint(environment, credentials, "v1/users/sign_out").text();
}
std::string build_me_url(Environment environment, const ClientCredentials& credentials) {
  return endpoint(environment, credentials, "v1/me").text();
}
std::string build_account_status_url(Environment environment, const ClientCredentials& credentials,
                                     std::string_view email) {
  return endpoint(environment, credentials, "v1/account_status")
      .add_parameter("email", email)
      .text();
}
// Serves both sign-up and account removal, which differ in the HTTP method.
std::string build_users_url(Environment environment, const ClientCredentials& credentials) {
  return endpoint(environment, credentials, "v1/users").text();
}
std::string build_resend_confirmation_url(Environment environment,
                                          const ClientCredentials& credentials) {
  return endpoint(environment, credentials, "v1/resend_confirmation").text();
}
std::string build_resend_reset_password_instructions_url(Environment environment,
                                                         const ClientCredentials& credentials) {
  return endpoint(environment, credentials, "v1/resend_reset_password_instructions").text();
}
std::string build_reset_password_url(Environment environment,
                                     const ClientCredentials& credentials) {
  return endpoint(environment, credentials, "v1/users/password").text();
}
std::string build_projects_url(Environment environment, const ClientCredentials& credentials) {
  return endpoint(environment, credentials, "v1/projects").text();
}
std::string build_project_url(Environment environment, const ClientCredentials& credentials,
                              std::string_view project_id) {
  return endpoint(environment, credentials, "v1/projects").add_segment(project_id).text();
}
// The route is the singular "deployment" for the list too; build_deployment_url adds the id after
// it.
std::string build_deployments_url(Environment environment, const ClientCredentials& credentials,
                                  std::string_view project_id) {
  return endpoint(environment, credentials, "v1/projects")
      .add_segment(project_id)
      .add_route("deployment")
      .text();
}
std::string build_deployment_url(Environment environment, const ClientCredentials& credentials,
                                 std::string_view project_id, std::string_view deployment_id) {
  // The order of calls is the order of the path: project "p1" and deployment "d1" give
  // "v1/projects/p1/deployment/d1".
  return endpoint(environment, credentials, "v1/projects")
      .add_segment(project_id)
      .add_route("deployment")
      .add_segment(deployment_id)
      .text();
}

std::string build_consent_url(std::string_view client_id, std::string_view redirect_uri,
                              std::string_view state, std::string_view code_challenge) {
  // The scope is already encoded in the literal, so only the arguments pass through
  // percent_encode. S256 means that code_challenge must be the base64url SHA-256 hash of the
  // verifier that the token request sends later. access_type=offline asks Google for a refresh
  // token as well.
  return fmt::format(
      "{}/o/oauth2/auth?client_id={}&redirect_uri={}&scope=email%20profile&response_type=code"
      "&access_type=offline&state={}&code_challenge={}&code_challenge_method=S256",
      google_auth_origin(), percent_encode(client_id), percent_encode(redirect_uri),
      percent_encode(state), percent_encode(code_challenge));
}

}  // namespace zentrova::network
