/*
 * Pairs each network setting with its environment variable and the default handed to env_setting.
 * Nothing is stored here, so every call asks env_setting again.
 */
#include "zentrova/network/settings.hpp"

#include "varnu/settings/env_setting.hpp"

namespace zentrova::network {

using varnu::settings::env_setting;

std::string platform_client_secret() {
  return env_setting("VARNU_PLATFORM_CLIENT_SECRET", "");
}
std::string production_host() {
  return env_setting("VARNU_PLATFORM_HOST", "api.zentrova.com");
}
std::string probe_url() {
  return env_setting("VARNU_PROBE_URL", "https://www.google.com");
}
// Callers append paths that begin with "/", so this origin and the two below have no trailing
// slash; an override that ends in one would give a double slash.
std::string google_auth_origin() {
  return env_setting("VARNU_GOOGLE_AUTH_ORIGIN", "https://accounts.google.com");
}
std::string google_token_origin() {
  return env_setting("VARNU_GOOGLE_TOKEN_ORIGIN", "https://oauth2.googleapis.com");
}
std::string google_api_origin() {
  return env_setting("VARNU_GOOGLE_API_ORIGIN", "https://www.googleapis.com");
}
std::string google_client_id() {
  return env_setting("VARNU_GOOGLE_CLIENT_ID", "");
}
std::string google_client_secret() {
  return env_setting("VARNU_GOOGLE_CLIENT_SECRET", "");
}

}  // namespace zentrova::network
