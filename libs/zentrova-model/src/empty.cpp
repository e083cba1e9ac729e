/*
 * Reads an answer without content: JSON null gives an Empty, and a value of another kind is a type
 * error.
 */
#include "zentrova/model/empty.hpp"

namespace zentrova::model {

std::expected<Empty, json::Error> read_empty(const json::Value& value) {
  if (value.kind != json::Value::Kind::Null)
    return std::unexpected(json::invalid_type(value, "unit"));
  return Empty{};
}

std::expected<Empty, json::Error> empty_from_json(std::string_view text) {
  return json::read_text(text, read_empty);
}

}  // namespace zentrova::model
