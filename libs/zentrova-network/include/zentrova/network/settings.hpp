#pragma once
// Addresses and secrets that users and tests point elsewhere. They are read from the environment
// at each use, no secret is compiled into the program, and none of them is ever logged.

#include <string>

namespace zentrova::network {

// VARNU_PLATFORM_CLIENT_SECRET; empty when unset.
std::string platform_client_secret();
// VARNU_PLATFORM_HOST: the production API host without a port.
std::string production_host();
// VARNU_PROBE_URL: a public HTTPS root that answers with a 2xx status when the machine is online.
std::string probe_url();

// Google sign-in. The addresses are origins (scheme, host and an optional port, no path), so that
// tests can point them at plain HTTP on loopback; the client id and secret have no built-in value.
// VARNU_GOOGLE_AUTH_ORIGIN: where Google's OAuth 2.0 consent page is (path /o/oauth2/auth).
std::string google_auth_origin();
// VARNU_GOOGLE_TOKEN_ORIGIN: where Google's token endpoint is (path /token).
std::string google_token_origin();
// VARNU_GOOGLE_API_ORIGIN: where Google's user-info endpoint is (path /oauth2/v1/userinfo).
std::string google_api_origin();
// VARNU_GOOGLE_CLIENT_ID and VARNU_GOOGLE_CLIENT_SECRET: the program's OAuth client; empty when
// unset.
std::string google_client_id();
std::string google_client_secret();

}  // namespace zentrova::network
