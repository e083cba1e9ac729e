#include <fstream>
#include <sstream>

#include "src/git/utils.hpp"
#include "src/setting/commands.hpp"
#include "src/ssh/key_pair_files.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/store.hpp"
#include "varnu/text/utf8.hpp"

namespace varnu::setting {
namespace {

constexpr std::string_view kTarget = "varnu_lib::setting::command_get_setting";

// The public key line as written, trailing line break included; none when it cannot be had.
std::optional<std::string> read_public_key(const std::filesystem::path& data_dir) {
  // A generation cut short by a kill is finished first, so the key shown is its pair's.
  ssh::settle_key_pair(data_dir / ".ssh" / "id_ed25519");
  const auto path = data_dir / ".ssh" / "id_ed25519.pub";
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  std::string key = std::move(text).str();
  if (!text::is_valid_utf8(key)) return std::nullopt;
  return key;
}

}  // namespace

std::expected<StoredSetting, CommandError> command_get_setting(shell::AppHandle& app) {
  log::debug(kTarget, "Checking settings...");
  auto data_dir = git::get_app_data_dir();
  if (!data_dir) return std::unexpected(data_dir.error());
  auto public_key = read_public_key(*data_dir);

  auto store = shell::store::open(app, kSettingsStore);
  if (!store) return std::unexpected(CommandError::failed_to_get_store(store.error()));
  auto stored = (*store)->get(kSettingKey);
  if (!stored) return std::unexpected(CommandError::failed_to_get_store("Setting not found"));
  auto record = read_stored_setting(*stored);
  if (!record) return std::unexpected(CommandError::failed_to_get_store(record.error()));
  record->ssh_key = std::move(public_key);
  return *record;
}

}  // namespace varnu::setting
