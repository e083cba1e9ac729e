/*
 * Judges a host key by searching two known_hosts files and comparing one pinned fingerprint.
 * `host_key_trust` puts the steps in order: revocations in both files, then the pin, then the
 * listings. libssh2 does the listing lookup, including hashed names, while revoked lines are
 * parsed here by hand and compared by key bytes or by SHA-256 fingerprint. Files are read afresh
 * on each call, so an edit counts from the next check on.
 */
#include "src/_git/host_key.hpp"

#include <libssh2.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "src/_git/ssh_access.hpp"

namespace varnu::platform_git {
namespace {

int known_host_key_type(git_cert_ssh_raw_type_t type) {
  switch (type) {
    case GIT_CERT_SSH_RAW_TYPE_RSA:
      return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
    case GIT_CERT_SSH_RAW_TYPE_DSS:
      return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
    case GIT_CERT_SSH_RAW_TYPE_KEY_ECDSA_256:
      return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
    case GIT_CERT_SSH_RAW_TYPE_KEY_ECDSA_384:
      return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
    case GIT_CERT_SSH_RAW_TYPE_KEY_ECDSA_521:
      return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
    case GIT_CERT_SSH_RAW_TYPE_KEY_ED25519:
      return LIBSSH2_KNOWNHOST_KEY_ED25519;
    case GIT_CERT_SSH_RAW_TYPE_UNKNOWN:
      break;
  }
  // Zero stands for a type libssh2 cannot be asked about; `known_hosts_lists` then answers false
  // without opening the file.
  return 0;
}

struct SessionFree {
  void operator()(LIBSSH2_SESSION* session) const { libssh2_session_free(session); }
};
struct KnownHostsFree {
  void operator()(LIBSSH2_KNOWNHOSTS* hosts) const { libssh2_knownhost_free(hosts); }
};

// The bytes a known_hosts key field spells; empty when it is not Base64.
std::string decoded_key(std::string_view base64) {
  // Four Base64 characters give three bytes, and the extra 3 cover an incomplete last group. A
  // field of 68 characters gets 54 bytes of room and decodes to at most 51; the resize below cuts
  // the rest.
  std::string raw(base64.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), base64.data(),
                        base64.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return {};
  }
  raw.resize(length);
  return raw;
}

std::string fingerprint_of(std::string_view raw) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
  return sha256_fingerprint(digest);
}

// The user's known_hosts, when there is a home, then the program's.
std::vector<std::filesystem::path> known_hosts_files(const std::filesystem::path& app_dir) {
  std::vector<std::filesystem::path> files;
  // An unset, empty or relative HOME is skipped, as a relative one would be looked up in the
  // current directory.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    files.push_back(std::filesystem::path(home) / ".ssh" / "known_hosts");
  }
  files.push_back(app_dir / ".ssh" / "known_hosts");
  return files;
}

}  // namespace

std::string sha256_fingerprint(std::span<const unsigned char, 32> digest) {
  constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
  // The encoded length includes a closing NUL: 32 bytes become 43 characters plus one. The resize
  // drops that NUL, which would otherwise make every comparison with a pin fail.
  std::string base64(sodium_base64_ENCODED_LEN(digest.size(), kVariant), '\0');
  sodium_bin2base64(base64.data(), base64.size(), digest.data(), digest.size(), kVariant);
  base64.resize(base64.find('\0'));
  return "SHA256:" + base64;
}

bool known_hosts_lists(const std::filesystem::path& file, const HostKey& key) {
  const int key_type = known_host_key_type(key.type);
  if (key_type == 0 || key.raw.empty()) return false;
  // The known-hosts reader lives on a session; this one never connects.
  const std::unique_ptr<LIBSSH2_SESSION, SessionFree> session(libssh2_session_init());
  if (!session) return false;
  // Declared after the session it depends on, so it is destroyed first.
  const std::unique_ptr<LIBSSH2_KNOWNHOSTS, KnownHostsFree> hosts(
      libssh2_knownhost_init(session.get()));
  if (!hosts) return false;
  // A negative result is an error; otherwise it is the number of entries read, and zero simply
  // leads to no match below.
  if (libssh2_knownhost_readfile(hosts.get(), file.c_str(), LIBSSH2_KNOWNHOST_FILE_OPENSSH) < 0) {
    return false;
  }
  // OpenSSH names a host on another port than 22 "[host]:port", and only so.
  const std::string name = key.port == 22 ? key.host : fmt::format("[{}]:{}", key.host, key.port);
  // The port argument is -1 because the name already carries the port. With a real port libssh2
  // would also try the bare host name, so a key listed for port 22 could pass for "[host]:2222".
  const int found = libssh2_knownhost_checkp(
      hosts.get(), name.c_str(), -1, key.raw.data(), key.raw.size(),
      LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | key_type, nullptr);
  // A different key for the host, an absent host and a failed check all count as not listed.
  return found == LIBSSH2_KNOWNHOST_CHECK_MATCH;
}

bool known_hosts_revokes(const std::filesystem::path& file, const HostKey& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string marker;
    std::string hosts;
    std::string type;
    std::string base64;
    // A revoked line has four fields: marker, hosts, key type and key. Shorter lines and those
    // without the marker in front are skipped.
    if (!(fields >> marker >> hosts >> type >> base64) || marker != "@revoked") continue;
    const std::string raw = decoded_key(base64);
    if (raw.empty()) continue;
    // Either form is enough, since the engine may supply the raw key, the digest or both. The
    // empty checks keep a missing form from being compared.
    if (!key.raw.empty() && raw == key.raw) return true;
    if (!key.fingerprint.empty() && fingerprint_of(raw) == key.fingerprint) return true;
  }
  return false;
}

bool matches_pin(std::string_view fingerprint, std::string_view pin) {
  while (pin.ends_with('=')) pin.remove_suffix(1);
  // Two empty texts would compare equal, so a missing digest must never meet an empty pin.
  return !fingerprint.empty() && !pin.empty() && fingerprint == pin;
}

HostKeyTrust host_key_trust(const HostKey& key, const std::filesystem::path& app_dir) {
  const auto files = known_hosts_files(app_dir);
  const auto revokes = [&](const auto& file) { return known_hosts_revokes(file, key); };
  if (std::ranges::any_of(files, revokes)) return HostKeyTrust::Revoked;
  // The pin compares fingerprints only, so it can accept a key whose type or raw bytes are
  // unknown, which the listings below cannot.
  if (matches_pin(key.fingerprint, pinned_host_key())) return HostKeyTrust::Trusted;
  const auto lists = [&](const auto& file) { return known_hosts_lists(file, key); };
  return std::ranges::any_of(files, lists) ? HostKeyTrust::Trusted : HostKeyTrust::Unknown;
}

}  // namespace varnu::platform_git
