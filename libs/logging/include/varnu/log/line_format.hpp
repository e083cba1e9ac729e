#pragma once
// The log's line format: "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message\n", always in UTC, one
// line per record whatever the target and message hold (see escape.hpp).

#include <string>
#include <string_view>

#include "varnu/log/log.hpp"

namespace varnu::log {

std::string_view level_name(Level level);  // "ERROR", "WARN", "INFO", "DEBUG", "TRACE"
std::string format_line(const Record& record);

}  // namespace varnu::log
