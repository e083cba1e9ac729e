#pragma once
// A TOML document as the tree the platform records are read from, so a link file is checked by
// the same record readers, with the same texts, as the platform's JSON answers.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zentrova/model/json_reader.hpp"

namespace varnu::project {

// A syntax error of the document: toml++'s text and where it found the fault, or a document
// too long or nested too deep to be read (no place for the former).
struct TomlSyntaxError {
  std::string description;
  std::optional<zentrova::model::json::Position> position;
};

// Parses UTF-8 text as a TOML 1.0 document (a key or table defined twice is a syntax error) and
// gives its root table. A text over 16 KiB, or a document whose values nest more than 128 levels
// deep, is refused. Tables list their keys in the order the document first names them
// (toml++ keeps them sorted); every value carries its place, columns counted in characters.
// Dates and times become DateTime values, which no record reader accepts. The root table itself
// has no place: it was never written.
std::expected<zentrova::model::json::Value, TomlSyntaxError> parse_toml_document(
    std::string_view text);

}  // namespace varnu::project
