#include "src/ssh/key_pair_files.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "varnu/shell/confined_files.hpp"
#include "varnu/shell/store.hpp"

namespace varnu::ssh {
namespace {

using Step = KeyFileError::Step;

std::unexpected<KeyFileError> fail(Step step, int error) {
  return std::unexpected(KeyFileError{step, os_error_text(error)});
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

constexpr std::string_view kSecondNameMark = ".old-";
constexpr std::size_t kSecondNameDigits = 8;

std::string second_name_of(std::string_view name) {
  return fmt::format(".{}{}{:08x}", name, kSecondNameMark, randombytes_random());
}

bool is_second_name_of(std::string_view name, std::string_view entry) {
  const std::string prefix = fmt::format(".{}{}", name, kSecondNameMark);
  return entry.size() == prefix.size() + kSecondNameDigits && entry.starts_with(prefix) &&
         entry.substr(prefix.size()).find_first_not_of("0123456789abcdef") ==
             std::string_view::npos;
}

// Second names a generation killed before it could remove them: copies of old private keys,
// which nothing else would ever remove. The program's generations take turns, so none of them
// is in use.
void remove_left_second_names(int folder, std::string_view name) {
  auto names = shell::files::names_in(folder);
  if (!names) return;
  for (const auto& entry : *names) {
    if (is_second_name_of(name, entry)) ::unlinkat(folder, entry.c_str(), 0);
  }
}

// A second name for the key file in place, so that it can be put back if its partner cannot
// follow it. The second name goes at the end of the scope unless the file was put back.
class SecondName {
 public:
  SecondName(int folder, const std::string& name) : folder_(folder) {
    struct stat existing {};
    if (::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) error_ = errno;
      return;
    }
    // A folder in the key's place is left for the replacement to refuse.
    if (S_ISDIR(existing.st_mode)) return;
    std::string second = second_name_of(name);
    if (::linkat(folder, name.c_str(), folder, second.c_str(), 0) != 0) {
      error_ = errno;
      return;
    }
    second_ = std::move(second);
  }
  SecondName(const SecondName&) = delete;
  SecondName& operator=(const SecondName&) = delete;
  ~SecondName() {
    if (second_) ::unlinkat(folder_, second_->c_str(), 0);
  }

  // errno when the second name could not be made.
  std::optional<int> error() const { return error_; }

  // Puts the old file back under `name`, or, when there was none, removes what is there now.
  // Should even that fail, the old file stays under its second name rather than being lost.
  void put_back(const std::string& name) {
    if (!second_) {
      ::unlinkat(folder_, name.c_str(), 0);
      return;
    }
    ::renameat(folder_, second_->c_str(), folder_, name.c_str());
    second_.reset();
  }

 private:
  int folder_;
  std::optional<std::string> second_;
  std::optional<int> error_;
};

}  // namespace

std::string os_error_text(int error) {
  return fmt::format("{} (os error {})", std::strerror(error), error);
}

std::expected<void, KeyFileError> replace_key_pair(const std::filesystem::path& private_path,
                                                   std::string_view private_text,
                                                   std::string_view public_text) {
  auto folder = open_key_folder(private_path.parent_path());
  if (!folder) return std::unexpected(folder.error());
  const int dir = folder->get();
  const std::string private_name = private_path.filename();
  const std::string public_name = private_name + ".pub";

  remove_left_second_names(dir, private_name);
  SecondName old_private(dir, private_name);
  if (auto error = old_private.error()) return fail(Step::WritePrivateKey, *error);
  // Each file is replaced whole, 0600 and the program's own, whatever it was before.
  using shell::files::Ownership;
  if (auto written =
          shell::files::replace_file(dir, private_name, private_text, Ownership::Private);
      !written) {
    return fail(Step::WritePrivateKey, written.error().error);
  }
  if (auto written = shell::files::replace_file(dir, public_name, public_text, Ownership::Private);
      !written) {
    old_private.put_back(private_name);
    return fail(Step::WritePublicKey, written.error().error);
  }
  return {};
}

}  // namespace varnu::ssh
