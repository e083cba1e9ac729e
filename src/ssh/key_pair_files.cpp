#include "src/ssh/key_pair_files.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "varnu/shell/store.hpp"
#include "varnu/shell/write_all.hpp"

namespace varnu::ssh {
namespace {

using Step = KeyFileError::Step;

std::unexpected<KeyFileError> fail(Step step, int error) {
  return std::unexpected(KeyFileError{step, os_error_text(error)});
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// A name in the key folder that nothing else uses, hidden and short.
std::string unused_name(std::string_view name, std::string_view purpose) {
  return fmt::format(".{}.{}-{:08x}", name, purpose, randombytes_random());
}

// A new file in the key folder under a name of its own, removed again unless it was handed on.
class PendingFile {
 public:
  PendingFile(int dir, std::string name) : dir_(dir), name_(std::move(name)) {}
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile() {
    if (!handed_on_) ::unlinkat(dir_, name_.c_str(), 0);
  }
  const std::string& name() const { return name_; }
  void handed_on() { handed_on_ = true; }

  // The whole text, on disk before the call returns, mode 0600 whatever the umask. The error is
  // errno.
  std::optional<int> write(std::string_view text) {
    Descriptor fd(
        ::openat(dir_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      handed_on_ = true;  // never created, so there is nothing of ours to remove
      return errno;
    }
    if (::fchmod(fd.get(), 0600) != 0) return errno;
    if (!shell::write_all(fd.get(), text)) return errno;
    if (::fsync(fd.get()) != 0) return errno;
    if (fd.close() != 0) return errno;
    return std::nullopt;
  }

 private:
  int dir_;
  std::string name_;
  bool handed_on_ = false;
};

std::expected<int, KeyFileError> open_key_folder(const std::filesystem::path& folder) {
  if (auto made = shell::store::create_private_directories(folder); !made) {
    return std::unexpected(KeyFileError{Step::CreateDirectory, made.error()});
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(Step::CreateDirectory, errno);
  if (::fchmod(fd, 0700) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(Step::CreateDirectory, error);
  }
  return fd;
}

}  // namespace

std::string os_error_text(int error) {
  return fmt::format("{} (os error {})", std::strerror(error), error);
}

std::expected<void, KeyFileError> replace_key_pair(const std::filesystem::path& private_path,
                                                   std::string_view private_text,
                                                   std::string_view public_text) {
  auto folder = open_key_folder(private_path.parent_path());
  if (!folder) return std::unexpected(folder.error());
  const Descriptor dir(*folder);
  const std::string private_name = private_path.filename();
  const std::string public_name = private_name + ".pub";

  PendingFile new_private(dir.get(), unused_name(private_name, "new"));
  if (auto error = new_private.write(private_text)) return fail(Step::WritePrivateKey, *error);
  PendingFile new_public(dir.get(), unused_name(public_name, "new"));
  if (auto error = new_public.write(public_text)) return fail(Step::WritePublicKey, *error);

  // A second name for the old private key, to put it back if the public key cannot follow. A
  // folder in its place is left for the rename to refuse.
  std::optional<PendingFile> old_private;
  struct stat existing {};
  if (::fstatat(dir.get(), private_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISDIR(existing.st_mode)) {
      old_private.emplace(dir.get(), unused_name(private_name, "old"));
      if (::linkat(dir.get(), private_name.c_str(), dir.get(), old_private->name().c_str(), 0) !=
          0) {
        old_private->handed_on();
        return fail(Step::WritePrivateKey, errno);
      }
    }
  } else if (errno != ENOENT) {
    return fail(Step::WritePrivateKey, errno);
  }

  if (::renameat(dir.get(), new_private.name().c_str(), dir.get(), private_name.c_str()) != 0)
    return fail(Step::WritePrivateKey, errno);
  new_private.handed_on();
  if (::renameat(dir.get(), new_public.name().c_str(), dir.get(), public_name.c_str()) != 0) {
    const int error = errno;
    if (old_private) {
      // Put back, or, should even that fail, kept under its second name rather than lost.
      ::renameat(dir.get(), old_private->name().c_str(), dir.get(), private_name.c_str());
      old_private->handed_on();
    } else {
      ::unlinkat(dir.get(), private_name.c_str(), 0);
    }
    return fail(Step::WritePublicKey, error);
  }
  new_public.handed_on();
  ::fsync(dir.get());
  return {};
}

}  // namespace varnu::ssh
