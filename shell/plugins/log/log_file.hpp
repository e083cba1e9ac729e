#pragma once
// The log file: its folder is created with every missing parent; a file larger than the limit is
// deleted at start so the run begins a new one (a file of exactly the limit is kept); the file is
// opened for appending and never trimmed while the program runs.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace varnu::shell::log_plugin {

inline constexpr std::uintmax_t kLogSizeLimit = 40'000;

class LogFile {
 public:
  static std::expected<LogFile, std::string> open(const std::filesystem::path& folder,
                                                  std::string_view file_name);
  LogFile(LogFile&& other) noexcept;
  LogFile& operator=(LogFile&&) = delete;
  LogFile(const LogFile&) = delete;
  ~LogFile();

  // One whole line per call; O_APPEND keeps lines of several writers whole.
  void append(std::string_view line) const;

 private:
  explicit LogFile(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace varnu::shell::log_plugin
