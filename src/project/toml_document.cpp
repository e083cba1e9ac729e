#include "src/project/toml_document.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <toml++/toml.h>

namespace varnu::project {
namespace {

namespace json = zentrova::model::json;

// toml++ builds the tables that dotted keys and table headers name on its own stack, with no
// bound on their depth: a few hundred kilobytes of "a.a.a..." exhaust it. Every level costs at
// least two bytes (a key and a dot), so a document this short cannot nest deep enough for that.
// A link file is a dozen lines.
constexpr std::size_t kMaxDocumentBytes = 16'384;
// As deep as the platform's JSON answers may nest; the tree is walked recursively from here on.
constexpr std::size_t kMaxDepth = 128;

using Converted = std::expected<json::Value, TomlSyntaxError>;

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

Converted convert(const toml::node& node, std::size_t depth);

Converted convert_table(const toml::table& table, std::size_t depth) {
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
    auto converted = convert(*child, depth + 1);
    if (!converted) return converted;
    value.members.push_back(json::Member{std::string(key->str()), last_character(key->source().end),
                                         std::move(*converted)});
  }
  return value;
}

Converted convert(const toml::node& node, std::size_t depth) {
  if (depth > kMaxDepth) {
    return std::unexpected(TomlSyntaxError{fmt::format("nested deeper than {} levels", kMaxDepth),
                                           position_of(node.source().begin)});
  }
  Converted value;
  node.visit([&value, depth](const auto& typed) {
    using Typed = std::remove_cvref_t<decltype(typed)>;
    if constexpr (std::is_same_v<Typed, toml::table>) {
      value = convert_table(typed, depth);
    } else if constexpr (std::is_same_v<Typed, toml::array>) {
      value->kind = json::Value::Kind::Array;
      value->items.reserve(typed.size());
      for (const auto& item : typed) {
        auto converted = convert(item, depth + 1);
        if (!converted) {
          value = std::move(converted);
          return;
        }
        value->items.push_back(std::move(*converted));
      }
    } else if constexpr (std::is_same_v<Typed, toml::value<std::string>>) {
      value->kind = json::Value::Kind::String;
      value->text = typed.get();
    } else if constexpr (std::is_same_v<Typed, toml::value<std::int64_t>>) {
      const std::int64_t number = typed.get();
      value->kind = json::Value::Kind::Integer;
      value->negative = number < 0;
      value->magnitude = number < 0 ? static_cast<std::uint64_t>(-(number + 1)) + 1
                                    : static_cast<std::uint64_t>(number);
    } else if constexpr (std::is_same_v<Typed, toml::value<double>>) {
      value->kind = json::Value::Kind::Float;
      value->number = typed.get();
    } else if constexpr (std::is_same_v<Typed, toml::value<bool>>) {
      value->kind = json::Value::Kind::Boolean;
      value->boolean = typed.get();
    } else {
      // A date, a time or a date-time written without quotes.
      value->kind = json::Value::Kind::DateTime;
      value->text = printed(typed.get());
    }
  });
  if (value) {
    value->start = position_of(node.source().begin);
    value->end = last_character(node.source().end);
  }
  return value;
}

}  // namespace

std::expected<json::Value, TomlSyntaxError> parse_toml_document(std::string_view text) {
  if (text.size() > kMaxDocumentBytes) {
    return std::unexpected(TomlSyntaxError{
        fmt::format("the document is longer than {} bytes", kMaxDocumentBytes), std::nullopt});
  }
  try {
    const toml::table root = toml::parse(text);
    return convert_table(root, 0);
  } catch (const toml::parse_error& error) {
    return std::unexpected(
        TomlSyntaxError{std::string(error.description()), position_of(error.source().begin)});
  }
}

}  // namespace varnu::project
