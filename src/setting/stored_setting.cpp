/*
 * Turns the settings record into JSON and log text and back again. Reading takes an object or an
 * array, reduces either to three field pointers and leaves the checks to from_fields, so both
 * forms obey the same rules and give the same field errors. What to_json writes is the object form
 * that read_stored_setting takes back.
 */
#include "src/setting/stored_setting.hpp"

#include <fmt/format.h>

#include "src/lib/uuid.hpp"
#include "varnu/shell/json_read.hpp"
#include "zentrova/model/debug_text.hpp"

namespace varnu::setting {
namespace {

constexpr std::string_view kDescription = "struct StoredSetting";
constexpr std::size_t kFieldCount = 3;

// A null pointer stands for a key the object lacks. Fields are checked in declared order and the
// first fault is returned, so a record lacking `id` and holding a bad `haptic_feedback` reports
// only `id`.
std::expected<StoredSetting, std::string> from_fields(const nlohmann::ordered_json* id,
                                                      const nlohmann::ordered_json* haptic_feedback,
                                                      const nlohmann::ordered_json* ssh_key) {
  if (id == nullptr) return std::unexpected(shell::json_read::missing_field("id"));
  auto id_text = shell::json_read::string(*id);
  if (!id_text) return std::unexpected(id_text.error());
  if (haptic_feedback == nullptr)
    return std::unexpected(shell::json_read::missing_field("haptic_feedback"));
  auto flag = shell::json_read::boolean(*haptic_feedback);
  if (!flag) return std::unexpected(flag.error());
  // The pointer goes on unchecked, null included, since this field may be absent where the other
  // two may not.
  auto key = shell::json_read::optional_string(ssh_key);
  if (!key) return std::unexpected(key.error());
  return StoredSetting{std::move(*id_text), *flag, std::move(*key)};
}

const nlohmann::ordered_json* member(const nlohmann::ordered_json& object, const char* name) {
  auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

StoredSetting new_stored_setting() {
  return StoredSetting{new_uuid_v4(), true, std::nullopt};
}

std::expected<StoredSetting, std::string> read_stored_setting(const nlohmann::ordered_json& value) {
  if (value.is_object()) {
    return from_fields(member(value, "id"), member(value, "haptic_feedback"),
                       member(value, "ssh_key"));
  }
  if (value.is_array()) {
    // The length is settled before any element is indexed, because indexing a const array past its
    // end is undefined. Two elements fail here, four fail below, and exactly three go on.
    if (value.size() < kFieldCount) {
      return std::unexpected(shell::json_read::invalid_length(
          value.size(), fmt::format("{} with 3 elements", kDescription)));
    }
    if (value.size() > kFieldCount) {
      return std::unexpected(
          shell::json_read::invalid_length(value.size(), "fewer elements in array"));
    }
    return from_fields(&value[0], &value[1], &value[2]);
  }
  return std::unexpected(shell::json_read::invalid_type(value, kDescription));
}

nlohmann::ordered_json to_json(const StoredSetting& setting) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["id"] = setting.id;
  json["haptic_feedback"] = setting.haptic_feedback;
  // Without a key the member is still written, as null, so the object has the same three members
  // either way.
  json["ssh_key"] = setting.ssh_key ? nlohmann::ordered_json(*setting.ssh_key) : nullptr;
  return json;
}

std::string debug_text(const StoredSetting& setting) {
  const std::string key =
      setting.ssh_key ? fmt::format("Some({})", zentrova::model::quoted_debug(*setting.ssh_key))
                      : "None";
  return fmt::format("StoredSetting {{ id: {}, haptic_feedback: {}, ssh_key: {} }}",
                     zentrova::model::quoted_debug(setting.id), setting.haptic_feedback, key);
}

}  // namespace varnu::setting
