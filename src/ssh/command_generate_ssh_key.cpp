/*
 * Gathers the parameters for generate_key_pair and passes its result on unchanged. When the data
 * folder cannot be had, the call ends before any key is made, so an earlier pair stays as it was.
 */
#include "src/git/utils.hpp"
#include "src/manifest/settings.hpp"
#include "src/ssh/commands.hpp"
#include "varnu/log/log.hpp"

namespace varnu::ssh {
namespace {

constexpr std::string_view kTarget = "varnu_lib::ssh::command_generate_ssh_key";

}  // namespace

std::expected<SshKeyInfo, CommandError> command_generate_ssh_key(
    const std::optional<std::string>& id) {
  log::debug(kTarget, "Generating SSH key");
  auto data_dir = git::get_app_data_dir();
  if (!data_dir) return std::unexpected(data_dir.error());
  return generate_key_pair(SshKeyParams{
      "ed25519", *data_dir / ".ssh" / "id_ed25519",
      "e" + git::short_name_from_id(id.value_or("")) + "@" + std::string(manifest::kMailDomain)});
}

}  // namespace varnu::ssh
