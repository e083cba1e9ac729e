#pragma once
// Whether an SSH host key belongs to the host the program meant to reach. A key is trusted when
// it is the pinned git host key (the VARNU_GIT_HOST_KEY setting), or when the user's
// ~/.ssh/known_hosts or the program's own <data>/.ssh/known_hosts lists it for that host; any
// other key is refused, and so is a key either file marks "@revoked", whatever else lists or pins
// it. Nothing ever accepts every key.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <git2/cert.h>

namespace varnu::platform_git {

// The key a host showed, as the git engine hands it over.
struct HostKey {
  std::string host;
  std::uint16_t port = 22;
  git_cert_ssh_raw_type_t type = GIT_CERT_SSH_RAW_TYPE_UNKNOWN;
  std::string raw;          // the key blob as known_hosts holds it (Base64-decoded)
  std::string fingerprint;  // SHA256:…, empty when the engine gave no SHA-256 digest
};

// "SHA256:" and the unpadded Base64 text of the digest, as OpenSSH shows a key.
std::string sha256_fingerprint(std::span<const unsigned char, 32> digest);

// Whether `file` lists the key for its host and port (a missing or unreadable file lists
// nothing). Hashed host names and "[host]:port" entries are understood.
bool known_hosts_lists(const std::filesystem::path& file, const HostKey& key);

// Whether `file` marks the key revoked: an "@revoked" line that holds the same key, whichever
// hosts it names (the reader above takes the marker for a host name and would never see it).
bool known_hosts_revokes(const std::filesystem::path& file, const HostKey& key);

// Whether `fingerprint` is the pinned one; the pin may carry Base64 padding.
bool matches_pin(std::string_view fingerprint, std::string_view pin);

enum class HostKeyTrust { Trusted, Unknown, Revoked };

// A revocation in the user's known_hosts (under $HOME) or the program's (under `app_dir`) first,
// then the pin, then what either file lists.
HostKeyTrust host_key_trust(const HostKey& key, const std::filesystem::path& app_dir);

}  // namespace varnu::platform_git
