/*
 * Gives libgit2 the two callbacks it needs to reach the git host over SSH, and reads the settings
 * that name the host and its pinned key. use_ssh_access ties both callbacks to one SshAccess,
 * which libgit2 hands back as the payload of each call, so that object must outlive the
 * connection. The host-key check lets the connection go on or ends it; the credential callback
 * hands out the key pair and records that in the shared object, which is why an SshAccess cannot
 * serve a second connection.
 */
#include "src/_git/ssh_access.hpp"

#include <git2.h>

#include <fmt/format.h>

#include "src/_git/host_key.hpp"
#include "src/ssh/key_pair_files.hpp"
#include "varnu/log/log.hpp"
#include "varnu/settings/env_setting.hpp"
#include "zentrova/model/debug_text.hpp"

namespace varnu::platform_git {
namespace {

constexpr std::string_view kDefaultGitHost = "git.zentrova.com";

// libgit2 calls it whenever the connection needs a credential; its arguments do not matter.
int offer_key_pair(git_credential** out, const char* /*url*/, const char* /*username_from_url*/,
                   unsigned int /*allowed_types*/, void* payload) {
  auto& access = *static_cast<SshAccess*>(payload);
  if (access.key_offered) {
    git_error_set_str(GIT_ERROR_SSH, "the git host refused the SSH key");
    return GIT_EAUTH;
  }
  // Set before the key files are touched, so an attempt that fails further down counts as the one
  // offer too.
  access.key_offered = true;
  const auto folder = access.app_dir / ".ssh";
  const auto public_key = folder / "id_ed25519.pub";
  const auto private_key = folder / "id_ed25519";
  // A generation cut short by a kill is finished first, so the two files are one pair.
  ssh::settle_key_pair(private_key);
  // The null is the passphrase: the private key file has to be one that opens without it.
  if (git_credential_ssh_key_new(out, "git", public_key.c_str(), private_key.c_str(), nullptr) !=
      0) {
    git_error_set_str(GIT_ERROR_CALLBACK, "Could not create credentials object");
    return GIT_ERROR;
  }
  return 0;
}

int check_host_key(git_cert* cert, int /*valid*/, const char* host, void* payload) {
  // Only SSH is this check's business; TLS keeps the engine's own verification.
  if (cert->cert_type != GIT_CERT_HOSTKEY_LIBSSH2) return GIT_PASSTHROUGH;
  const auto& access = *static_cast<SshAccess*>(payload);
  const auto* shown = reinterpret_cast<const git_cert_hostkey*>(cert);
  HostKey key;
  key.host = host != nullptr ? host : "";
  key.port = access.port;
  if ((shown->type & GIT_CERT_SSH_RAW) != 0 && shown->hostkey != nullptr) {
    key.type = shown->raw_type;
    key.raw.assign(shown->hostkey, shown->hostkey_len);
  }
  // Without a SHA-256 hash from libgit2 the fingerprint stays empty, and the messages below then
  // say "an unknown key".
  if ((shown->type & GIT_CERT_SSH_SHA256) != 0) {
    key.fingerprint = sha256_fingerprint(std::span<const unsigned char, 32>(shown->hash_sha256));
  }
  const HostKeyTrust trust = host_key_trust(key, access.app_dir);
  if (trust == HostKeyTrust::Trusted) return 0;
  const std::string fingerprint = key.fingerprint.empty() ? "an unknown key" : key.fingerprint;
  const std::string quoted_host = zentrova::model::quoted_debug(key.host);
  if (trust == HostKeyTrust::Revoked) {
    log::error(access.log_target,
               "Refused the SSH host key of {}: {} is marked revoked in known_hosts.", quoted_host,
               fingerprint);
  } else {
    log::error(access.log_target,
               "Refused the SSH host key of {}: {} is not in known_hosts and is not the "
               "VARNU_GIT_HOST_KEY setting. Check the key with the host's owner first.",
               quoted_host, fingerprint);
  }
  git_error_set_str(
      GIT_ERROR_SSH,
      fmt::format("the SSH host key of {} is not trusted ({})", key.host, fingerprint).c_str());
  return GIT_ECERTIFICATE;
}

}  // namespace

std::string git_host() {
  return settings::env_setting("VARNU_GIT_HOST", kDefaultGitHost);
}

std::string pinned_host_key() {
  return settings::env_setting("VARNU_GIT_HOST_KEY", "");
}

void use_ssh_access(git_remote_callbacks& callbacks, SshAccess& access) {
  callbacks.credentials = offer_key_pair;
  callbacks.certificate_check = check_host_key;
  // Stored as an SshAccess*, the very type both callbacks cast back to, so an object of a derived
  // type comes back correctly as well.
  callbacks.payload = &access;
}

}  // namespace varnu::platform_git
