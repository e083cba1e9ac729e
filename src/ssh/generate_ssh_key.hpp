#pragma once
// The key pair with which the platform's git host knows the user: `id_ed25519` and
// `id_ed25519.pub` in the `.ssh` folder of the application data folder, read by the SSH clone,
// the deployment push and get_setting.

#include <expected>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "src/lib/command_error.hpp"

namespace varnu::ssh {

struct SshKeyParams {
  std::string key_type;  // "ed25519", the one type there is
  // The private key file; the public key file is this path followed by ".pub". Kept as a path,
  // so a folder name that is not UTF-8 is written where get_setting reads.
  std::filesystem::path output_path;
  std::string comment;  // for the public key line only; the private key's own comment is empty
};

struct SshKeyInfo {
  std::string private_key_path;
  std::string public_key_path;
  std::string public_key_content;  // the public key file's whole text, line feed included
  std::string fingerprint;         // "SHA256:" and 43 characters of unpadded base64
  friend bool operator==(const SshKeyInfo&, const SshKeyInfo&) = default;
};

// {"private_key_path","public_key_path","public_key_content","fingerprint"} in that order.
nlohmann::ordered_json to_ordered_json(const SshKeyInfo& info);

// A new pair written over any earlier one, without asking: private key 0600, key folder 0700,
// whatever the umask, and never half a pair (see key_pair_files.hpp). Calls of this process take
// turns, so two at once cannot mix their files. Fails with SshError, whose text begins with the
// failing step ("Failed to write public key: ", ...). Writes no log lines.
std::expected<SshKeyInfo, CommandError> generate_key_pair(const SshKeyParams& params);

// Gives the private key file mode 0600 (owner read and write, so never read-only, and nobody
// else's to read). Fails with "Failed to get private key metadata: " or "Failed to set private
// key permissions: " and the system's text.
std::expected<void, CommandError> set_private_key_permissions(const std::filesystem::path& path);

}  // namespace varnu::ssh
