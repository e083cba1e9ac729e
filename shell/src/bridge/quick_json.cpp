#include "bridge/quick_json.hpp"

#include <simdjson.h>

#include <cstdint>

#include <string>

namespace varnu::shell::bridge {
namespace {

// The element as the type it reported itself to be, which never fails.
template <typename T>
T as(simdjson::dom::element element) {
  T value{};
  [[maybe_unused]] const simdjson::error_code error = element.get(value);
  return value;
}

// The reader's own depth limit bounds this recursion.
Json to_json(simdjson::dom::element element) {
  using Type = simdjson::dom::element_type;
  switch (element.type()) {
    case Type::ARRAY: {
      Json array = Json::array();
      for (simdjson::dom::element item : as<simdjson::dom::array>(element))
        array.push_back(to_json(item));
      return array;
    }
    case Type::OBJECT: {
      Json object = Json::object();
      // A repeated key keeps its first place and its last value, as the general parser does.
      for (simdjson::dom::key_value_pair field : as<simdjson::dom::object>(element)) {
        object[std::string(field.key)] = to_json(field.value);
      }
      return object;
    }
    case Type::STRING:
      return Json(std::string(as<std::string_view>(element)));
    case Type::INT64:
      return Json(as<std::int64_t>(element));
    case Type::UINT64:
      return Json(as<std::uint64_t>(element));
    case Type::DOUBLE:
      return Json(as<double>(element));
    case Type::BOOL:
      return Json(as<bool>(element));
    case Type::NULL_VALUE:
      break;
  }
  return Json(nullptr);
}

}  // namespace

std::optional<Json> read_json_quickly(std::string_view text, std::size_t max_depth) {
  // A parser of its own per message: one kept between messages would hold buffers as large as
  // the largest file ever saved.
  simdjson::dom::parser parser;
  if (parser.allocate(text.size(), max_depth) != simdjson::SUCCESS) return std::nullopt;
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size(), /*realloc_if_needed=*/true).get(root) !=
      simdjson::SUCCESS) {
    return std::nullopt;
  }
  return to_json(root);
}

}  // namespace varnu::shell::bridge
