#include "src/setting/commands.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/store.hpp"

namespace varnu::setting {
namespace {
constexpr std::string_view kTarget = "varnu_lib::setting::command_update_setting";
}

std::expected<StoredSetting, CommandError> command_update_setting(shell::AppHandle& app,
                                                                  const StoredSetting& setting) {
  log::debug(kTarget, "Updating setting to: {}", debug_text(setting));
  auto store = shell::store::open(app, kSettingsStore);
  if (!store) return std::unexpected(CommandError::failed_to_get_store(store.error()));
  (*store)->set(std::string(kSettingKey), to_json(setting));
  return setting;
}

}  // namespace varnu::setting
