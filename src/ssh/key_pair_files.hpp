#pragma once
// Replacing a key pair on disk so that the two files change as one. The new pair is written whole
// beside the old one under names of its own (the private key last), and it is the private key's
// rename to its final staged name that decides the change. Only then are the two files moved into
// place, the public key first, so that the old private key lives until the public key on disk is
// the new one. A kill between the two moves leaves the decided pair half moved; whoever next
// touches the pair (a generation, or a reader through `settle_key_pair`) moves the rest first. A
// kill before the decision leaves the old pair as it was, and its staged files go at the next
// settling. Every step holds a lock on the key folder, so no one settles a pair still being
// written.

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

// Finishes a replacement of the pair at `private_path` that a kill cut short, so that the two
// files on disk are one pair; called before the pair is read. Does nothing when there is no key
// folder; a failure leaves the pair for the next call.
void settle_key_pair(const std::filesystem::path& private_path);

}  // namespace varnu::ssh
