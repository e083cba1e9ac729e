#pragma once
// Every platform URL: the environment's scheme and host, the routes in order, and the query with
// the client identification. The query carries the client secret, so a platform URL is itself
// secret and is never written to a log.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zentrova/network/environment.hpp"

namespace zentrova::network {

// Every byte other than A-Z, a-z, 0-9, "-", ".", "_" and "~" as "%" and two upper-case hex digits.
std::string percent_encode(std::string_view text);

struct Url {
  std::string scheme;
  std::string host;
  std::vector<std::string> routes;  // program texts such as "v1/users/sign_in", or encoded ids
  // The order of the parameters in the text is not fixed; a reader must not depend on it.
  std::unordered_map<std::string, std::string> parameters;

  // Adds a value from the caller as one route, percent-encoded.
  Url& add_segment(std::string_view segment);
  Url& add_route(std::string_view route);
  Url& add_parameter(std::string key, std::string_view value);
  std::string text() const;
};

Url build_base_url(Environment environment, const ClientCredentials& credentials);

std::string build_login_url(Environment environment, const ClientCredentials& credentials);
std::string build_logout_url(Environment environment, const ClientCredentials& credentials);
std::string build_me_url(Environment environment, const ClientCredentials& credentials);
std::string build_account_status_url(Environment environment, const ClientCredentials& credentials,
                                     std::string_view email);
std::string build_users_url(Environment environment, const ClientCredentials& credentials);
std::string build_resend_confirmation_url(Environment environment,
                                          const ClientCredentials& credentials);
std::string build_resend_reset_password_instructions_url(Environment environment,
                                                         const ClientCredentials& credentials);
std::string build_reset_password_url(Environment environment, const ClientCredentials& credentials);
std::string build_projects_url(Environment environment, const ClientCredentials& credentials);
std::string build_project_url(Environment environment, const ClientCredentials& credentials,
                              std::string_view project_id);
std::string build_deployments_url(Environment environment, const ClientCredentials& credentials,
                                  std::string_view project_id);
std::string build_deployment_url(Environment environment, const ClientCredentials& credentials,
                                 std::string_view project_id, std::string_view deployment_id);

// Google's OAuth 2.0 consent page for the client id and the redirect URI, followed by the
// sign-in's `state` and its PKCE S256 `code_challenge`; every value percent-encoded.
std::string build_consent_url(std::string_view client_id, std::string_view redirect_uri,
                              std::string_view state, std::string_view code_challenge);

}  // namespace zentrova::network
