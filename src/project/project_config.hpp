#pragma once
// The project link file `.zrv/config.toml` of a workspace repository: which platform project the
// folder belongs to. The platform's command-line tool writes it (`zrv init`); this program only
// reads it.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zentrova/model/json_reader.hpp"
#include "zentrova/model/project.hpp"

namespace varnu::project {

struct Config {
  std::string name;
  std::optional<std::string> description;
  zentrova::model::Project project;
  friend bool operator==(const Config&, const Config&) = default;
};

// Why a text is no Config: the reader's message, the dotted key of the offending value (empty
// when the fault belongs to no single value, as a syntax error or a key missing from the root
// table) and the place in the text, columns counted in characters.
struct ConfigDiagnostic {
  std::string message;
  std::string key;
  std::optional<zentrova::model::json::Position> position;

  // TomlError { message: "invalid value: 3, expected one of: 0, 1, 2", key: "project.runner",
  // line: 4, column: 10 }; the key and the place are left out when there is none.
  std::string debug() const;
  friend bool operator==(const ConfigDiagnostic&, const ConfigDiagnostic&) = default;
};

// The file cannot be read as UTF-8 text: missing, a folder, unreadable, or not UTF-8.
struct FailedToReadConfig {
  friend bool operator==(const FailedToReadConfig&, const FailedToReadConfig&) = default;
};
// The text is no TOML document, or the document does not fit Config.
struct FailedToParseConfig {
  ConfigDiagnostic diagnostic;
  friend bool operator==(const FailedToParseConfig&, const FailedToParseConfig&) = default;
};
using ConfigReadError = std::variant<FailedToReadConfig, FailedToParseConfig>;

// `repository_path` joined with ".zrv/config.toml", with one "/" between them only when the
// path does not already end in one.
std::string config_path(std::string_view repository_path);

// Maps a TOML text to a Config. Keys are visited in document order and the first bad value
// fails the read; then the required keys are checked in declared order (`name`, `project`; `id`,
// `name`, `runner`, `created_at`, `updated_at`), so a bad value wins over a missing key. `project`
// may be a section, dotted keys, an inline table, or an array of the seven values in declared
// order (values past the seventh ignored). Dates are quoted RFC 3339 texts with an offset. A text
// over 16 KiB, or nested more than 128 levels deep, is refused (see toml_document.hpp).
std::expected<Config, ConfigDiagnostic> parse_config(std::string_view text);

// The link file of the workspace repository at `repository_path`. The path comes from the page,
// so only a repository of the workspace is read, reached as the editor reaches the page's paths
// (see src/editor/workspace_path.hpp); any other path reads as a folder without a link file. It
// reads nothing else, writes nothing and logs nothing.
std::expected<Config, ConfigReadError> read_project_config(std::string_view repository_path);

}  // namespace varnu::project
