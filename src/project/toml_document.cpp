#include "src/project/toml_document.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

#include <toml++/toml.h>

namespace varnu::project {
namespace {

namespace json = zentrova::model::json;

json::Position position_of(const toml::source_position& position) {
  return {position.line, position.column};
}

// toml++ ends a region one character past its last one; the readers place a fault on the last.
json::Position last_character(const toml::source_position& end) {
  return {end.line, end.column > 1 ? end.column - 1 : end.column};
}

template <typename Node>
std::string printed(const Node& node) {
  std::ostringstream text;
  text << node;
  return std::move(text).str();
}

json::Value convert(const toml::node& node);

json::Value convert_table(const toml::table& table) {
  json::Value value;
  value.kind = json::Value::Kind::Object;
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  entries.reserve(table.size());
  for (const auto& [key, child] : table) entries.emplace_back(&key, &child);
  // No two keys of a table begin at the same place, so the order is total.
  std::sort(entries.begin(), entries.end(), [](const auto& left, const auto& right) {
    return left.first->source().begin < right.first->source().begin;
  });
  for (const auto& [key, child] : entries) {
    value.members.push_back(
        json::Member{std::string(key->str()), last_character(key->source().end), convert(*child)});
  }
  return value;
}

json::Value convert(const toml::node& node) {
  json::Value value;
  node.visit([&value](const auto& typed) {
    using Typed = std::remove_cvref_t<decltype(typed)>;
    if constexpr (std::is_same_v<Typed, toml::table>) {
      value = convert_table(typed);
    } else if constexpr (std::is_same_v<Typed, toml::array>) {
      value.kind = json::Value::Kind::Array;
      value.items.reserve(typed.size());
      for (const auto& item : typed) value.items.push_back(convert(item));
    } else if constexpr (std::is_same_v<Typed, toml::value<std::string>>) {
      value.kind = json::Value::Kind::String;
      value.text = typed.get();
    } else if constexpr (std::is_same_v<Typed, toml::value<std::int64_t>>) {
      const std::int64_t number = typed.get();
      value.kind = json::Value::Kind::Integer;
      value.negative = number < 0;
      value.magnitude = number < 0 ? static_cast<std::uint64_t>(-(number + 1)) + 1
                                   : static_cast<std::uint64_t>(number);
    } else if constexpr (std::is_same_v<Typed, toml::value<double>>) {
      value.kind = json::Value::Kind::Float;
      value.number = typed.get();
    } else if constexpr (std::is_same_v<Typed, toml::value<bool>>) {
      value.kind = json::Value::Kind::Boolean;
      value.boolean = typed.get();
    } else {
      // A date, a time or a date-time written without quotes.
      value.kind = json::Value::Kind::DateTime;
      value.text = printed(typed.get());
    }
  });
  value.start = position_of(node.source().begin);
  value.end = last_character(node.source().end);
  return value;
}

}  // namespace

std::expected<json::Value, TomlSyntaxError> parse_toml_document(std::string_view text) {
  try {
    const toml::table root = toml::parse(text);
    json::Value value = convert_table(root);
    return value;
  } catch (const toml::parse_error& error) {
    return std::unexpected(
        TomlSyntaxError{std::string(error.description()), position_of(error.source().begin)});
  }
}

}  // namespace varnu::project
