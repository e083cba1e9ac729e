#pragma once
// The persisted settings record, kept under "setting" in the settings store ".setting.dat".

#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace varnu::setting {

inline constexpr std::string_view kSettingsStore = ".setting.dat";
inline constexpr std::string_view kSettingKey = "setting";

struct StoredSetting {
  std::string id;
  bool haptic_feedback = true;
  std::optional<std::string> ssh_key;

  bool operator==(const StoredSetting&) const = default;
};

// A fresh record: a new random identifier, haptic feedback on, no key.
StoredSetting new_stored_setting();

// Reads the object form {"id", "haptic_feedback", "ssh_key"?} or the array form
// [id, haptic_feedback, ssh_key-or-null]; the error names what did not match.
std::expected<StoredSetting, std::string> read_stored_setting(const nlohmann::ordered_json& value);

// {"id":…,"haptic_feedback":…,"ssh_key":… or null}, keys in declared order.
nlohmann::ordered_json to_json(const StoredSetting& setting);

// For log lines only: StoredSetting { id: "…", haptic_feedback: true, ssh_key: None }.
std::string debug_text(const StoredSetting& setting);

}  // namespace varnu::setting
