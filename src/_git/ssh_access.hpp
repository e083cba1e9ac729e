#pragma once
// How the program reaches the platform's git host: as the SSH user "git" with the key pair in
// the workspace's .ssh folder, and only after the host's key was found trusted.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <git2/remote.h>

namespace varnu::platform_git {

// VARNU_GIT_HOST: the platform's git host, a name or address without user or port (the clone
// address git@<host>:<repository>.git has no room for a port, so the host listens on 22).
std::string git_host();
// VARNU_GIT_HOST_KEY: the git host's key as SHA256:<Base64>; empty when unset.
std::string pinned_host_key();

// What the SSH callbacks of one clone or push share; made afresh for each. A push keeps more
// beside it by deriving from it.
struct SshAccess {
  std::filesystem::path app_dir;  // its .ssh folder holds the key pair and a known_hosts
  std::uint16_t port = 22;        // the host's, for its known_hosts entries
  std::string_view log_target;    // where a refused host key is reported
  bool key_offered = false;       // the key pair was handed out once already
};

// The credentials and host-key callbacks, with `access` as the payload of every callback.
// The key pair is offered once: the engine asks again only after the host refused it, and the
// same key cannot do better the next time.
void use_ssh_access(git_remote_callbacks& callbacks, SshAccess& access);

}  // namespace varnu::platform_git
