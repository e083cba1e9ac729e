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
  // The record read from the page's JSON holds only UTF-8 text, so the store takes it; should it
  // not, the page hears why rather than a success that is never saved.
  if (auto stored = (*store)->set(std::string(kSettingKey), to_json(setting)); !stored) {
    return std::unexpected(CommandError::failed_to_get_store(stored.error()));
  }
  return setting;
}

}  // namespace varnu::setting
