#pragma once
// The key command of the Settings panel.

#include <expected>
#include <optional>
#include <string>

#include "src/lib/command_error.hpp"
#include "src/ssh/generate_ssh_key.hpp"

namespace varnu::ssh {

// A new Ed25519 pair in the application data folder's `.ssh` folder, replacing any earlier pair.
// The public key's comment is "e", the short number of `id` (the settings record's id; a random
// one when `id` is absent or no UUID), "@" and the platform's mail domain.
std::expected<SshKeyInfo, CommandError> command_generate_ssh_key(
    const std::optional<std::string>& id);

}  // namespace varnu::ssh
