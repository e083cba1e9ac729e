#pragma once
// The one reader of settings that come from the environment (VARNU_…): addresses and secrets that
// users and tests point elsewhere. Read at each use; no secret is compiled in.

#include <string>
#include <string_view>

namespace varnu::settings {

// The variable's value, or `built_in` when it is unset or empty.
std::string env_setting(const char* name, std::string_view built_in);

}  // namespace varnu::settings
