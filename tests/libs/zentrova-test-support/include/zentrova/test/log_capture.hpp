#pragma once
// Collects every log record written while it lives, so a test can check the exact lines a code
// path writes (and that a secret never appears in any of them).

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <varnu/log/log.hpp>

namespace zentrova::test {

struct LogLine {
  varnu::log::Level level;
  std::string target;
  std::string message;
};

class LogCapture {
 public:
  LogCapture() {
    varnu::log::set_sink([this](const varnu::log::Record& record) {
      std::lock_guard lock(mutex_);
      lines_.push_back(
          LogLine{record.level, std::string(record.target), std::string(record.message)});
    });
  }
  ~LogCapture() { varnu::log::set_sink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  // The messages of one level, in the order they were written.
  std::vector<std::string> messages(varnu::log::Level level) const {
    std::vector<std::string> found;
    for (const auto& line : lines()) {
      if (line.level == level) found.push_back(line.message);
    }
    return found;
  }

  bool contains(const std::string& needle) const {
    auto all = lines();
    return std::ranges::any_of(all, [&needle](const LogLine& line) {
      return line.message.find(needle) != std::string::npos;
    });
  }

  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace zentrova::test
