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
// VARNU_GOOGLE_AUTH_HOST: the host of Google's OAuth 2.0 consent page.
std::string google_auth_host();

}  // namespace zentrova::network
