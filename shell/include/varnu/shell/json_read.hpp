#pragma once
// Reading plain values out of JSON that the page or a store file hands us, with the reasons a
// strict reader gives ("invalid type: integer `5`, expected a string"). Command arguments and the
// stored settings record share these texts, so the page sees one wording for every bad value.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "varnu/shell/json.hpp"

namespace varnu::shell::json_read {

using varnu::shell::Json;

// How a value is named in a reason: `string "x"`, "integer `5`", "floating point `1.5`",
// "boolean `true`", "null", "sequence", "map".
std::string describe(const Json& value);

// "invalid type: <describe(value)>, expected <expected>"
std::string invalid_type(const Json& value, std::string_view expected);
// "invalid length <length>, expected <expected>"
std::string invalid_length(std::size_t length, std::string_view expected);
// "missing field `<name>`"
std::string missing_field(std::string_view name);

std::expected<std::string, std::string> string(const Json& value);
std::expected<bool, std::string> boolean(const Json& value);
// A JSON integer within the signed 32-bit range; fractions and larger numbers are refused.
std::expected<std::int32_t, std::string> int32(const Json& value);
// A JSON integer within 0..4294967295.
std::expected<std::uint32_t, std::string> uint32(const Json& value);
// Absent (nullptr) and null both read as none.
std::expected<std::optional<std::string>, std::string> optional_string(const Json* value);

}  // namespace varnu::shell::json_read
