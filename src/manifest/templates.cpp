#include "src/manifest/templates.hpp"

#include <cstdlib>
#include <string_view>

namespace varnu::manifest {
namespace {

std::string setting(const char* variable, std::string_view built_in) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? std::string(value) : std::string(built_in);
}

}  // namespace

std::string gem_source_url() {
  return setting("VARNU_GEM_SOURCE_URL", "https://rubygems.org");
}

}  // namespace varnu::manifest
