#include "zentrova/network/settings.hpp"

#include <cstdlib>
#include <string_view>

namespace zentrova::network {
namespace {

std::string setting(const char* name, std::string_view fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::string(fallback);
  return value;
}

}  // namespace

std::string platform_client_secret() {
  return setting("VARNU_PLATFORM_CLIENT_SECRET", "");
}
std::string production_host() {
  return setting("VARNU_PLATFORM_HOST", "api.zentrova.com");
}
std::string probe_url() {
  return setting("VARNU_PROBE_URL", "https://www.google.com");
}
std::string google_auth_host() {
  return setting("VARNU_GOOGLE_AUTH_HOST", "accounts.google.com");
}

}  // namespace zentrova::network
