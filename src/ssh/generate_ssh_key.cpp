/*
 * Makes an Ed25519 pair, formats both halves in memory and hands them to replace_key_pair, which
 * puts the files in place; the private key's mode is then confirmed and the paths, public line and
 * fingerprint are returned. Everything that can fail in making the key comes before the first
 * write, so such a failure leaves the old pair alone. One process-wide mutex covers the whole
 * sequence.
 */
#include "src/ssh/generate_ssh_key.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include <fmt/format.h>

#include "src/git/utils.hpp"
#include "src/ssh/key_pair_files.hpp"
#include "src/ssh/openssh_key.hpp"

namespace varnu::ssh {
namespace {

std::unexpected<CommandError> ssh_error(std::string_view step, std::string_view text) {
  return std::unexpected(CommandError::ssh_error(fmt::format("{}{}", step, text)));
}

std::string_view step_prefix(KeyFileError::Step step) {
  switch (step) {
    case KeyFileError::Step::CreateDirectory:
      return "Failed to create directory: ";
    case KeyFileError::Step::WritePrivateKey:
      return "Failed to write private key: ";
    case KeyFileError::Step::WritePublicKey:
      return "Failed to write public key: ";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn when a new step is not handled.
  return "Failed to write private key: ";
}

// Wipes the private key text when it goes.
struct SecretText {
  explicit SecretText(std::string secret) : text(std::move(secret)) {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  // sodium_memzero is used because a plain memset on memory about to be freed may be optimized
  // away. Copying is deleted so that no second holder of the text arises.
  ~SecretText() { sodium_memzero(text.data(), text.size()); }
  std::string text;
};

std::mutex& generation_turns() {
  static std::mutex turns;
  return turns;
}

}  // namespace

nlohmann::ordered_json to_ordered_json(const SshKeyInfo& info) {
  nlohmann::ordered_json object;
  object["private_key_path"] = info.private_key_path;
  object["public_key_path"] = info.public_key_path;
  object["public_key_content"] = info.public_key_content;
  object["fingerprint"] = info.fingerprint;
  return object;
}

std::expected<void, CommandError> set_private_key_permissions(const std::filesystem::path& path) {
  // O_NOFOLLOW makes a symbolic link at this path fail to open. The mode is then read and changed
  // through the descriptor, so both calls act on the same file even if the path is replaced
  // meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ssh_error("Failed to get private key metadata: ", os_error_text(errno));
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    // Saved first, as close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return ssh_error("Failed to get private key metadata: ", os_error_text(error));
  }
  // The mask keeps the set-id and sticky bits too, so 0644 or 04600 leads to fchmod while an exact
  // 0600 needs no change.
  const bool set = (status.st_mode & 07777) == 0600 || ::fchmod(fd, 0600) == 0;
  const int error = errno;
  ::close(fd);
  if (!set) return ssh_error("Failed to set private key permissions: ", os_error_text(error));
  return {};
}

std::expected<SshKeyInfo, CommandError> generate_key_pair(const SshKeyParams& params) {
  // Held until return, so the permission check below sees the file this call wrote, not that of
  // another call in this process.
  const std::lock_guard turn(generation_turns());
  if (params.key_type != "ed25519") {
    return ssh_error("Failed to generate key: ",
                     fmt::format("unknown key type {}", params.key_type));
  }
  auto pair = generate_ed25519();
  if (!pair) return ssh_error("Failed to generate key: ", pair.error());
  const SecretText private_key{format_private_key(*pair)};
  const std::string public_line = format_public_key(*pair) + " " + params.comment + "\n";
  std::string key_fingerprint = fingerprint(*pair);

  std::filesystem::path public_path = params.output_path;
  // Appends to the file name itself, giving `id_ed25519.pub`; the `/=` operator would add a path
  // component instead.
  public_path += ".pub";
  if (auto written = replace_key_pair(params.output_path, private_key.text, public_line);
      !written) {
    return ssh_error(step_prefix(written.error().step), written.error().text);
  }
  if (auto permissions = set_private_key_permissions(params.output_path); !permissions) {
    return std::unexpected(permissions.error());
  }
  return SshKeyInfo{git::display_path(params.output_path), git::display_path(public_path),
                    public_line, std::move(key_fingerprint)};
}

}  // namespace varnu::ssh
