#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "varnu/shell/confined_files.hpp"
#include "varnu/shell/write_all.hpp"

namespace varnu::shell::files {
namespace {

constexpr std::string_view kTemporaryPrefix = ".varnu-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;
// A clash of two random names is a rare event; more than a few in a row means something else.
constexpr int kNameAttempts = 8;

// Short, so that a file whose own name is as long as the system allows can still be replaced.
std::string temporary_name() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    // Without the random source the names still differ within the process; a clash with another
    // process only costs another try.
    static std::atomic<std::uint64_t> counter{0};
    value = (static_cast<std::uint64_t>(::getpid()) << 40) ^ ++counter ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return fmt::format("{}{:016x}{}", kTemporaryPrefix, value, kTemporarySuffix);
}

// Gives the unnamed file open at `fd` the name `name` in `folder`. Linking by the descriptor needs
// a privilege; the descriptor's entry under /proc does not.
int link_unnamed(int fd, int folder, const std::string& name) {
  if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return -1;
  const std::string by_proc = fmt::format("/proc/self/fd/{}", fd);
  return ::linkat(AT_FDCWD, by_proc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
}

// The new file while it is written: unnamed where the file system allows it, else under a
// temporary name that goes again unless the file takes its place.
class NewFile {
 public:
  static std::expected<NewFile, int> create(int folder, mode_t mode) {
    Descriptor fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd) return NewFile(folder, std::move(fd), {});
    // EISDIR: a kernel without unnamed files; EOPNOTSUPP: a file system without them.
    if (errno != EISDIR && errno != EOPNOTSUPP) return std::unexpected(errno);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = temporary_name();
      Descriptor named(::openat(folder, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (named) return NewFile(folder, std::move(named), std::move(name));
      if (errno != EEXIST) return std::unexpected(errno);
    }
    return std::unexpected(EEXIST);
  }

  NewFile(NewFile&& other) noexcept
      : folder_(other.folder_),
        fd_(std::move(other.fd_)),
        name_(std::exchange(other.name_, {})),
        placed_(other.placed_) {}
  NewFile& operator=(NewFile&&) = delete;
  ~NewFile() {
    if (!name_.empty() && !placed_) ::unlinkat(folder_, name_.c_str(), 0);
  }

  int fd() const { return fd_.get(); }

  // Gives the file the name `target`, replacing the entry there in one step.
  std::expected<void, int> take_name(const std::string& target) {
    for (int attempt = 0; name_.empty() && attempt < kNameAttempts; ++attempt) {
      std::string name = temporary_name();
      if (link_unnamed(fd_.get(), folder_, name) == 0) {
        name_ = std::move(name);
      } else if (errno != EEXIST) {
        return std::unexpected(errno);
      }
    }
    if (name_.empty()) return std::unexpected(EEXIST);
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) {
      return std::unexpected(errno);
    }
    placed_ = true;
    return {};
  }

 private:
  NewFile(int folder, Descriptor fd, std::string name)
      : folder_(folder), fd_(std::move(fd)), name_(std::move(name)) {}

  int folder_;
  Descriptor fd_;
  std::string name_;  // empty while the file is unnamed
  bool placed_ = false;
};

// The replaced file's owner, group and mode on the new file. Only the owner's own group change
// or a privileged user can set them, so a file that is not the program user's is refused here.
std::expected<void, int> keep_owner_and_mode(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return std::unexpected(errno);
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    return std::unexpected(errno);
  }
  // After the owner: a change of owner clears the set-user and set-group bits.
  if (::fchmod(fd, old.st_mode & 07777) != 0) return std::unexpected(errno);
  return {};
}

}  // namespace

std::expected<void, ReplaceError> replace_file(int folder, std::string_view name_text,
                                               std::string_view bytes, Ownership ownership) {
  const auto failed = [](ReplaceStep step, int error) {
    return std::unexpected(ReplaceError{step, error});
  };
  const std::string name(name_text);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return failed(ReplaceStep::Check, EINVAL);
  }
  struct stat old {};
  const bool exists = ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return failed(ReplaceStep::Check, errno);
  const bool keep = ownership == Ownership::AsBefore && exists;
  if (keep) {
    if (!S_ISREG(old.st_mode)) {
      return failed(ReplaceStep::Check, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    }
    // What an in-place write would be refused by: the mode for this user, a read-only mount, an
    // immutable file. (A privileged user passes the mode, as they would writing in place.)
    if (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
      return failed(ReplaceStep::Check, errno);
    }
  }

  auto file = NewFile::create(folder, ownership == Ownership::Private ? 0600 : 0666);
  if (!file) return failed(ReplaceStep::Create, file.error());
  if (!write_all(file->fd(), bytes)) return failed(ReplaceStep::Write, errno);
  if (ownership == Ownership::Private && ::fchmod(file->fd(), 0600) != 0) {
    return failed(ReplaceStep::Create, errno);
  }
  if (keep) {
    if (auto kept = keep_owner_and_mode(file->fd(), old); !kept) {
      return failed(ReplaceStep::Check, kept.error());
    }
  }
  if (::fsync(file->fd()) != 0) return failed(ReplaceStep::Sync, errno);
  if (auto placed = file->take_name(name); !placed) {
    return failed(ReplaceStep::Replace, placed.error());
  }
  // The new name reaches the disk too. The content is there already, so a failure here loses
  // nothing the caller could act on.
  ::fsync(folder);
  return {};
}

bool is_temporary_name(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
      !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(kTemporaryPrefix.size(), kTemporaryDigits);
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace varnu::shell::files
