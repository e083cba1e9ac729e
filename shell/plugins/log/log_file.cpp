/*
 * Opens the log file and owns its descriptor. The folder must exist and an oversized file must be
 * gone before the open, and a failure at any of these steps comes back as text naming the path.
 */
#include "log/log_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "varnu/shell/write_all.hpp"

namespace varnu::shell::log_plugin {
namespace {

namespace fs = std::filesystem;

std::string describe(const fs::path& path, std::string_view what, const std::error_code& error) {
  return std::string(what) + " " + path.string() + ": " + error.message();
}

}  // namespace

std::expected<LogFile, std::string> LogFile::open(const fs::path& folder,
                                                  std::string_view file_name) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return std::unexpected(describe(folder, "cannot create the log folder", error));

  const fs::path file = folder / file_name;
  // A missing file sets the error, which only skips the size test, since the open below creates
  // it. 40000 bytes are kept, 40001 are deleted.
  const auto size = fs::file_size(file, error);
  if (!error && size > kLogSizeLimit) {
    fs::remove(file, error);
    if (error)
      return std::unexpected(describe(file, "cannot delete the oversized log file", error));
  }

  // The mode applies only when the file is created; an existing one keeps its own.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    return std::unexpected(
        describe(file, "cannot open the log file", std::error_code(errno, std::system_category())));
  }
  return LogFile(fd);
}

// The -1 keeps the moved-from object's destructor from closing the descriptor now owned here.
LogFile::LogFile(LogFile&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

void LogFile::append(std::string_view line) const {
  write_all(fd_, line);
}

}  // namespace varnu::shell::log_plugin
