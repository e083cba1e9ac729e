#include "src/_git/host_key.hpp"

#include <libssh2.h>
#include <sodium.h>

#include <cstdlib>
#include <memory>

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
  return 0;
}

struct SessionFree {
  void operator()(LIBSSH2_SESSION* session) const { libssh2_session_free(session); }
};
struct KnownHostsFree {
  void operator()(LIBSSH2_KNOWNHOSTS* hosts) const { libssh2_knownhost_free(hosts); }
};

}  // namespace

std::string sha256_fingerprint(std::span<const unsigned char, 32> digest) {
  constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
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
  const std::unique_ptr<LIBSSH2_KNOWNHOSTS, KnownHostsFree> hosts(
      libssh2_knownhost_init(session.get()));
  if (!hosts) return false;
  if (libssh2_knownhost_readfile(hosts.get(), file.c_str(), LIBSSH2_KNOWNHOST_FILE_OPENSSH) < 0) {
    return false;
  }
  // OpenSSH names a host on another port than 22 "[host]:port", and only so.
  const std::string name = key.port == 22 ? key.host : fmt::format("[{}]:{}", key.host, key.port);
  const int found = libssh2_knownhost_checkp(
      hosts.get(), name.c_str(), -1, key.raw.data(), key.raw.size(),
      LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | key_type, nullptr);
  return found == LIBSSH2_KNOWNHOST_CHECK_MATCH;
}

bool matches_pin(std::string_view fingerprint, std::string_view pin) {
  while (pin.ends_with('=')) pin.remove_suffix(1);
  return !fingerprint.empty() && !pin.empty() && fingerprint == pin;
}

bool is_trusted(const HostKey& key, const std::filesystem::path& app_dir) {
  if (matches_pin(key.fingerprint, pinned_host_key())) return true;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    if (known_hosts_lists(std::filesystem::path(home) / ".ssh" / "known_hosts", key)) return true;
  }
  return known_hosts_lists(app_dir / ".ssh" / "known_hosts", key);
}

}  // namespace varnu::platform_git
