#pragma once
// The one logging facade of the process. Every layer logs through it with a target (the module
// path of the code that logs, e.g. "varnu_lib::setup::store") and a level; the desktop shell's
// log plugin installs the sink that writes the records out. Before a sink is installed records
// are dropped.

#include <chrono>
#include <functional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace varnu::log {

enum class Level { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

struct Record {
  Level level;
  std::string_view target;
  std::string_view message;
  std::chrono::system_clock::time_point time;
};

using Sink = std::function<void(const Record&)>;

// Installs the process-wide sink (replacing any earlier one); an empty sink drops records.
void set_sink(Sink sink);

void write(Level level, std::string_view target, std::string_view message);

template <typename... Args>
void error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Error, target, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void warn(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Warn, target, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Info, target, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void debug(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Debug, target, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void trace(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  write(Level::Trace, target, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace varnu::log
