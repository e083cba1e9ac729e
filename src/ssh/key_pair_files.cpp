#include "src/ssh/key_pair_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "varnu/shell/confined_files.hpp"
#include "varnu/shell/store.hpp"

namespace varnu::ssh {
namespace {

using Step = KeyFileError::Step;

std::unexpected<KeyFileError> fail(Step step, int error) {
  return std::unexpected(KeyFileError{step, os_error_text(error)});
}

// The names of one pair in its folder: where it lives, and where a new pair waits.
struct PairNames {
  explicit PairNames(const std::string& private_name)
      : private_key(private_name),
        public_key(private_name + ".pub"),
        private_written("." + private_name + ".next"),
        private_decided("." + private_name + ".new"),
        public_staged("." + private_name + ".pub.new") {}

  std::string private_key;
  std::string public_key;
  std::string private_written;  // the new private key, written but not yet decided on
  std::string private_decided;  // the new private key once the change is decided
  std::string public_staged;    // the new public key until it takes its place
};

// The key folder locked for the holder's scope. The lock goes with the descriptor, so a kill
// never leaves it taken.
class LockedFolder {
 public:
  explicit LockedFolder(shell::Descriptor folder) : folder_(std::move(folder)) {
    while (::flock(folder_.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  int get() const { return folder_.get(); }

 private:
  shell::Descriptor folder_;
};

bool exists(int folder, const std::string& name) {
  struct stat status {};
  return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// A file a replacement had linked in under its temporary name when a kill came. Only key files
// are ever written in the key folder, and only while the lock is held, so none is in use.
void remove_left_temporary_files(int folder) {
  auto names = shell::files::names_in(folder);
  if (!names) return;
  for (const auto& name : *names) {
    if (shell::files::is_temporary_name(name)) ::unlinkat(folder, name.c_str(), 0);
  }
}

// Moves a decided pair into place, the public key first: until the public key on disk is the new
// one, the old private key stays. Without a decided pair, what a cut-short write left goes.
// Returns the errno of the move that failed, with its step.
std::expected<void, KeyFileError> settle(int folder, const PairNames& names) {
  if (!exists(folder, names.private_decided)) {
    ::unlinkat(folder, names.private_written.c_str(), 0);
    ::unlinkat(folder, names.public_staged.c_str(), 0);
    remove_left_temporary_files(folder);
    return {};
  }
  if (::renameat(folder, names.public_staged.c_str(), folder, names.public_key.c_str()) != 0 &&
      errno != ENOENT) {
    return fail(Step::WritePublicKey, errno);
  }
  if (::renameat(folder, names.private_decided.c_str(), folder, names.private_key.c_str()) != 0) {
    return fail(Step::WritePrivateKey, errno);
  }
  ::fsync(folder);
  return {};
}

std::expected<shell::Descriptor, KeyFileError> open_key_folder(
    const std::filesystem::path& folder) {
  if (auto made = shell::store::create_private_directories(folder); !made) {
    return std::unexpected(KeyFileError{Step::CreateDirectory, made.error()});
  }
  shell::Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return fail(Step::CreateDirectory, errno);
  if (::fchmod(fd.get(), 0700) != 0) return fail(Step::CreateDirectory, errno);
  return fd;
}

// A folder where a key file should be cannot be replaced: refused before anything is written.
std::expected<void, KeyFileError> check_replaceable(int folder, const std::string& name,
                                                    Step step) {
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(status.st_mode)) {
    return fail(step, EISDIR);
  }
  return {};
}

}  // namespace

std::string os_error_text(int error) {
  return fmt::format("{} (os error {})", std::strerror(error), error);
}

std::expected<void, KeyFileError> replace_key_pair(const std::filesystem::path& private_path,
                                                   std::string_view private_text,
                                                   std::string_view public_text) {
  auto opened = open_key_folder(private_path.parent_path());
  if (!opened) return std::unexpected(opened.error());
  const LockedFolder folder(std::move(*opened));
  const int dir = folder.get();
  const PairNames names(private_path.filename());

  if (auto settled = settle(dir, names); !settled) return settled;
  if (auto checked = check_replaceable(dir, names.private_key, Step::WritePrivateKey); !checked)
    return checked;
  if (auto checked = check_replaceable(dir, names.public_key, Step::WritePublicKey); !checked)
    return checked;

  // Each file is written whole, 0600 and the program's own, whatever the old one was.
  using shell::files::Ownership;
  if (auto written =
          shell::files::replace_file(dir, names.private_written, private_text, Ownership::Private);
      !written) {
    return fail(Step::WritePrivateKey, written.error().error);
  }
  if (auto written =
          shell::files::replace_file(dir, names.public_staged, public_text, Ownership::Private);
      !written) {
    ::unlinkat(dir, names.private_written.c_str(), 0);
    return fail(Step::WritePublicKey, written.error().error);
  }
  // The change is decided here, in one step.
  if (::renameat(dir, names.private_written.c_str(), dir, names.private_decided.c_str()) != 0) {
    const int error = errno;
    (void)settle(dir, names);
    return fail(Step::WritePrivateKey, error);
  }
  ::fsync(dir);
  auto settled = settle(dir, names);
  if (!settled && settled.error().step == Step::WritePublicKey) {
    // Nothing has moved yet: the change is called off, and the old pair stays.
    ::unlinkat(dir, names.private_decided.c_str(), 0);
    (void)settle(dir, names);
  }
  return settled;
}

void settle_key_pair(const std::filesystem::path& private_path) {
  shell::Descriptor opened(
      ::open(private_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!opened) return;
  const LockedFolder folder(std::move(opened));
  (void)settle(folder.get(), PairNames(private_path.filename()));
}

}  // namespace varnu::ssh
