/*
 * Names the log target under which failed store saves are reported.
 */
#pragma once

#include <string_view>

namespace varnu::shell::store {
inline constexpr std::string_view kLogTarget = "varnu_shell::plugins::store";
}
