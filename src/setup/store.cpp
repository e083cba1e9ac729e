#include "varnu/shell/store.hpp"
#include "src/git/utils.hpp"
#include "src/setting/stored_setting.hpp"
#include "src/setup/setup.hpp"
#include "varnu/log/log.hpp"

namespace varnu::setup {
namespace {
constexpr std::string_view kTarget = "varnu_lib::setup::store";

// A new record is all ASCII, so the store never refuses it; if it did, the log says why.
void store_record(shell::store::Store& store, const setting::StoredSetting& record) {
  if (auto stored = store.set(std::string(setting::kSettingKey), setting::to_json(record));
      !stored) {
    log::error(kTarget, "Failed to store setting: {}", stored.error());
  }
}
}  // namespace

void ensure_stored_setting(shell::AppHandle& app) {
  auto data_dir = git::get_app_data_dir();
  if (!data_dir) {
    log::error(kTarget, "Failed to get app data directory: {}", data_dir.error().display());
    return;
  }
  // The workspace listing at start needs the folder; it holds the stores, the repositories and
  // the SSH key, so only the user may enter it.
  if (auto made = shell::store::create_private_directories(*data_dir); !made) {
    log::error(kTarget, "Failed to create app data directory: {}", made.error());
  }
  auto store = shell::store::open(app, *data_dir / setting::kSettingsStore);
  if (!store) {
    log::error(kTarget, "Failed to create store: {}", store.error());
    return;
  }

  const std::string key(setting::kSettingKey);
  setting::StoredSetting record;
  if (auto stored = (*store)->get(key); !stored) {
    log::warn(kTarget, "No stored setting found. Will generate a new one.");
    record = setting::new_stored_setting();
    store_record(**store, record);
  } else if (auto read = setting::read_stored_setting(*stored); !read) {
    log::warn(kTarget, "Failed to deserialize setting");
    record = setting::new_stored_setting();
    store_record(**store, record);
  } else {
    record = std::move(*read);
  }
  log::debug(kTarget, "Stored setting set: {}", setting::debug_text(record));
}

}  // namespace varnu::setup
