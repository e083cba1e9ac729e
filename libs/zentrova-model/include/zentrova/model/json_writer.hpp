#pragma once
// Writing records for the page and the platform: nlohmann's ordered object keeps the keys in the
// order they are set, which is each record's declaration order.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zentrova::model {

// Compact JSON text, no white space between tokens. A text that is not valid UTF-8 is written
// with replacement characters rather than failing.
std::string compact_json(const nlohmann::ordered_json& value);

// An absent optional value is written as null; its key is never left out.
template <typename T>
nlohmann::ordered_json or_null(const std::optional<T>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace zentrova::model
