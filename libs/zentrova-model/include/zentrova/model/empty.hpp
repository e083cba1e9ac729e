#pragma once
// The success record of requests whose answer carries nothing: the body must be the JSON literal
// null, white space around it allowed.

#include <expected>
#include <string_view>

#include "zentrova/model/json_reader.hpp"

namespace zentrova::model {

struct Empty {
  friend bool operator==(const Empty&, const Empty&) = default;
};

std::expected<Empty, json::Error> read_empty(const json::Value& value);
std::expected<Empty, json::Error> empty_from_json(std::string_view text);

}  // namespace zentrova::model
