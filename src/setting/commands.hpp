#pragma once
// The settings commands of the page's settings panel; all three run on the main thread.

#include <expected>

#include "src/lib/command_error.hpp"
#include "src/setting/stored_setting.hpp"
#include "varnu/shell/app.hpp"

namespace varnu::setting {

// The stored record with its `ssh_key` taken from the public key file at this moment (none when
// the file is missing or not UTF-8 text). Never writes the store.
std::expected<StoredSetting, CommandError> command_get_setting(shell::AppHandle& app);

// Replaces the stored record with `setting`, unchanged, and answers it.
std::expected<StoredSetting, CommandError> command_update_setting(shell::AppHandle& app,
                                                                  const StoredSetting& setting);

// Whether the page shows its debug settings: never.
bool command_is_debug();

}  // namespace varnu::setting
