#include "varnu/log/line_format.hpp"

#include <ctime>

#include "varnu/log/escape.hpp"

namespace varnu::log {

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error:
      return "ERROR";
    case Level::Warn:
      return "WARN";
    case Level::Info:
      return "INFO";
    case Level::Debug:
      return "DEBUG";
    case Level::Trace:
      return "TRACE";
  }
  return "TRACE";
}

std::string format_line(const Record& record) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(record.time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::string line = fmt::format("[{:04}-{:02}-{:02}][{:02}:{:02}:{:02}][", utc.tm_year + 1900,
                                 utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  // Targets and messages carry texts from the page, files and the network; escaped, none of them
  // can end the line and start a record of its own.
  append_escaped(line, record.target);
  line += "][";
  line += level_name(record.level);
  line += "] ";
  append_escaped(line, record.message);
  line += '\n';
  return line;
}

}  // namespace varnu::log
