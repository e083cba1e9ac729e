/*
 * Converts JSON values to C++ types without coercion: the string "5" is no number and 5.0 is no
 * integer. Each reader returns the value or a reason saying what was found and what was expected,
 * leaving the key and command to its caller. The integer readers share integer_in, which checks
 * the range in 64 bits before they narrow the result.
 */
#include "varnu/shell/json_read.hpp"

#include <limits>

#include <fmt/format.h>

namespace varnu::shell::json_read {

// Scalars show their value, arrays and objects only their kind, so a large container does not fill
// the error text.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return "string " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.dump());
    case Json::value_t::number_float:
      return fmt::format("floating point `{}`", value.dump());
    case Json::value_t::boolean:
      return fmt::format("boolean `{}`", value.dump());
    case Json::value_t::null:
    case Json::value_t::discarded:
      return "null";
    case Json::value_t::array:
    case Json::value_t::binary:
      return "sequence";
    case Json::value_t::object:
      return "map";
  }
  // Every enumerator returns above; this covers a type value outside the enumeration.
  return "null";
}

std::string invalid_type(const Json& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe(value), expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string missing_field(std::string_view name) {
  return fmt::format("missing field `{}`", name);
}

std::expected<std::string, std::string> string(const Json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
  return value.get<std::string>();
}

std::expected<bool, std::string> boolean(const Json& value) {
  if (!value.is_boolean()) return std::unexpected(invalid_type(value, "a boolean"));
  return value.get<bool>();
}

namespace {

// An integer of the given range, with the reader's wording for the type and range mismatches.
std::expected<std::int64_t, std::string> integer_in(const Json& value, std::int64_t low,
                                                    std::int64_t high, std::string_view name) {
  // Must come first: is_number_integer() is true for unsigned values too, and reading one above
  // the int64 maximum as signed would turn it negative. Only the upper bound needs a test because
  // both callers pass a low of zero or less, and their high is never negative, so the cast keeps
  // its value.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(high)) {
      return std::unexpected(fmt::format("invalid value: integer `{}`, expected {}", number, name));
    }
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    // A -1 read as u32 has low 0 and ends here as "invalid value: integer `-1`, expected u32".
    if (number < low || number > high) {
      return std::unexpected(fmt::format("invalid value: integer `{}`, expected {}", number, name));
    }
    return number;
  }
  // A float ends here even when it is whole: 3.0 gives "invalid type: floating point `3.0`,
  // expected i32".
  return std::unexpected(invalid_type(value, name));
}

}  // namespace

std::expected<std::int32_t, std::string> int32(const Json& value) {
  auto number = integer_in(value, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max(), "i32");
  if (!number) return std::unexpected(number.error());
  return static_cast<std::int32_t>(*number);
}

// 4294967295 is the largest value accepted; 4294967296 is refused rather than wrapped to 0.
std::expected<std::uint32_t, std::string> uint32(const Json& value) {
  auto number = integer_in(value, 0, std::numeric_limits<std::uint32_t>::max(), "u32");
  if (!number) return std::unexpected(number.error());
  return static_cast<std::uint32_t>(*number);
}

// A null pointer stands for an absent key and reads like an explicit null: an empty optional, not
// an error.
std::expected<std::optional<std::string>, std::string> optional_string(const Json* value) {
  if (value == nullptr || value->is_null()) return std::optional<std::string>{};
  auto text = string(*value);
  if (!text) return std::unexpected(text.error());
  return std::optional<std::string>(std::move(*text));
}

}  // namespace varnu::shell::json_read
