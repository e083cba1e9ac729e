#include "src/project/project_config.hpp"

#include <array>

#include <fmt/format.h>

#include "src/editor/fc.hpp"
#include "src/editor/workspace_path.hpp"
#include "src/project/toml_document.hpp"
#include "zentrova/model/debug_text.hpp"

namespace varnu::project {
namespace {

namespace json = zentrova::model::json;
namespace model = zentrova::model;

constexpr std::size_t kProjectFields = 7;

// The array form names the seven values by position; whatever follows them is not looked at.
std::expected<model::Project, json::Error> read_link_project(const json::Value& value) {
  if (value.kind != json::Value::Kind::Array || value.items.size() <= kProjectFields) {
    return model::read_project(value);
  }
  json::Value first = value;
  first.items.resize(kProjectFields);
  return model::read_project(first);
}

const std::array<json::FieldSpec<Config>, 3>& config_fields() {
  static constexpr std::array<json::FieldSpec<Config>, 3> fields = {
      json::required<&Config::name, json::read_string>("name"),
      json::optional<&Config::description, json::read_string>("description"),
      json::required<&Config::project, read_link_project>("project"),
  };
  return fields;
}

// The dotted key of the value a reader's fault is placed on. Every fault sits on the last
// character of the value it is about (a missing key on its table's), and no two values of a
// document end on the same character, so the place finds the value.
bool find_key(const json::Value& value, const json::Position& place, std::string& key) {
  const auto descend = [&](const json::Value& child, std::string_view name, bool dotted) {
    const std::size_t length = key.size();
    if (dotted && !key.empty()) key += '.';
    key += name;
    if (child.end == place || find_key(child, place, key)) return true;
    key.resize(length);
    return false;
  };
  for (const auto& member : value.members) {
    if (descend(member.value, member.key, true)) return true;
  }
  for (std::size_t index = 0; index < value.items.size(); ++index) {
    if (descend(value.items[index], fmt::format("[{}]", index), false)) return true;
  }
  return false;
}

ConfigDiagnostic mapping_diagnostic(const json::Value& root, const json::Error& error) {
  ConfigDiagnostic diagnostic{error.description, {}, error.position};
  if (error.position) find_key(root, *error.position, diagnostic.key);
  return diagnostic;
}

}  // namespace

std::string ConfigDiagnostic::debug() const {
  std::string text = fmt::format("TomlError {{ message: {}", model::quoted_debug(message));
  if (!key.empty()) text += fmt::format(", key: {}", model::quoted_debug(key));
  if (position) text += fmt::format(", line: {}, column: {}", position->line, position->column);
  return text + " }";
}

std::string config_path(std::string_view repository_path) {
  std::string path(repository_path);
  if (!path.ends_with('/')) path += '/';
  return path + ".zrv/config.toml";
}

std::expected<Config, ConfigDiagnostic> parse_config(std::string_view text) {
  auto document = parse_toml_document(text);
  if (!document) {
    return std::unexpected(
        ConfigDiagnostic{std::move(document.error().description), {}, document.error().position});
  }
  auto config = json::read_record(*document, "Config", config_fields());
  if (!config) return std::unexpected(mapping_diagnostic(*document, config.error()));
  return std::move(*config);
}

std::expected<Config, ConfigReadError> read_project_config(std::string_view repository_path) {
  auto file = editor::confine_file(config_path(repository_path));
  if (!file) return std::unexpected(FailedToReadConfig{});
  // The text is checked as UTF-8 while it is read, so bytes that are not text never reach the
  // TOML parser and read as an unreadable file, not as a syntax error.
  auto text = editor::fc::read_text_file(*file);
  if (!text) return std::unexpected(FailedToReadConfig{});
  auto config = parse_config(*text);
  if (!config) return std::unexpected(FailedToParseConfig{std::move(config.error())});
  return std::move(*config);
}

}  // namespace varnu::project
