/*
 * Copies the variable's text into an owned string, so later changes to the environment cannot
 * reach it.
 */
#include "varnu/settings/env_setting.hpp"

#include <cstdlib>

namespace varnu::settings {

std::string env_setting(const char* name, std::string_view built_in) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::string(built_in);
  return value;
}

}  // namespace varnu::settings
