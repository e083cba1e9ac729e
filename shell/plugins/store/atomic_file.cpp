/*
 * Replaces a file so that its path names either the old content or the complete new content. The
 * bytes go to a temporary file beside the target, are synced and closed, and then a rename puts
 * that file in the target's place. Until the rename succeeds, an error return leaves the target as
 * it was, and the `TempFile` destructor cleans up.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "varnu/shell/store.hpp"
#include "varnu/shell/write_all.hpp"

namespace varnu::shell::store {
namespace {

std::string system_error(std::string_view what, const std::filesystem::path& path, int error) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(error));
}

// Closes the descriptor and removes the temporary file unless the rename took it over.
class TempFile {
 public:
  explicit TempFile(const std::filesystem::path& target) {
    // The temporary file shares the target's folder because rename cannot cross file systems. For
    // `/d/a.dat` the pattern is `/d/.a.dat.tmp-XXXXXX`; mkstemp fills in the X's in place, so it
    // needs a writable, null-terminated copy.
    name_ = target.parent_path() / ("." + target.filename().string() + ".tmp-XXXXXX");
    std::vector<char> pattern(name_.native().begin(), name_.native().end());
    pattern.push_back('\0');
    fd_ = ::mkstemp(pattern.data());  // mode 0600
    if (fd_ >= 0) name_ = pattern.data();
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  const std::filesystem::path& name() const { return name_; }
  int close() {
    const int result = ::close(fd_);
    // Cleared even when close fails, so the destructor does not close the same number again.
    fd_ = -1;
    return result;
  }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path name_;
  int fd_ = -1;
  bool kept_ = false;
};

// Makes the rename itself durable, since a new directory entry is not covered by the file's own
// fsync. Best effort: the new file is already in place, so failures are not reported.
void sync_directory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// Creates missing parents first, each with mode 0700. The empty path ends the recursion for
// relative paths, and EEXIST counts as success because another thread or process may create the
// folder after the check.
std::expected<void, std::string> create_private_directories(const std::filesystem::path& dir) {
  if (dir.empty()) return {};
  std::error_code error;
  if (std::filesystem::is_directory(dir, error)) return {};
  if (auto parent = create_private_directories(dir.parent_path()); !parent) return parent;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(system_error("cannot create folder", dir, errno));
  }
  return {};
}

std::expected<void, std::string> write_file_atomically(const std::filesystem::path& path,
                                                       std::string_view bytes) {
  if (auto folder = create_private_directories(path.parent_path()); !folder) return folder;
  TempFile temp(path);
  if (temp.fd() < 0)
    return std::unexpected(system_error("cannot create a file in", path.parent_path(), errno));
  if (!write_all(temp.fd(), bytes))
    return std::unexpected(system_error("cannot write", temp.name(), errno));
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  if (::fsync(temp.fd()) != 0)
    return std::unexpected(system_error("cannot sync", temp.name(), errno));
  if (temp.close() != 0) return std::unexpected(system_error("cannot close", temp.name(), errno));
  if (::rename(temp.name().c_str(), path.c_str()) != 0) {
    return std::unexpected(system_error("cannot replace", path, errno));
  }
  temp.keep();
  sync_directory(path.parent_path());
  return {};
}

}  // namespace varnu::shell::store
