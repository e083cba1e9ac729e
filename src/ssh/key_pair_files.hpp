#pragma once
// Replacing a key pair on disk so that it is always a pair: each file is replaced whole (see
// varnu/shell/confined_files.hpp), the private key first; when the public key cannot follow, the
// old private key is put back. A failure never leaves a new private key beside an old public key,
// or the reverse. The old private key's second name that a kill can leave behind goes at the next
// replacement.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace varnu::ssh {

// Which step failed and the system's text ("Is a directory (os error 21)").
struct KeyFileError {
  enum class Step { CreateDirectory, WritePrivateKey, WritePublicKey };
  Step step;
  std::string text;
};

// The system's text for an errno value, as the key errors show it: "Is a directory (os error 21)".
std::string os_error_text(int error);

// Makes the key folder (and any missing folder above it, owner-only) and gives the key folder
// mode 0700 whatever the umask; then writes `private_text` to `private_path` and `public_text` to
// `private_path` followed by ".pub", both with mode 0600 whatever the umask, as every file the
// program keeps.
std::expected<void, KeyFileError> replace_key_pair(const std::filesystem::path& private_path,
                                                   std::string_view private_text,
                                                   std::string_view public_text);

}  // namespace varnu::ssh
