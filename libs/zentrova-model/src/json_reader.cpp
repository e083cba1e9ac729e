/*
 * Turns parsed JSON values into C++ scalars and words the errors when they do not match. The
 * values come from the text parser, which records positions, or from Value::from_nlohmann, which
 * sets none. The integer readers share one template that checks kind, sign and range, so a number
 * is never silently narrowed. Most errors carry the end position of the offending value, and the
 * detail functions supply the errors about whole records.
 */
#include "zentrova/model/json_reader.hpp"

#include <limits>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zentrova/model/debug_text.hpp"

namespace zentrova::model::json {
namespace {

// Floating point numbers always show a decimal point, so 7.0 never reads like the integer 7.
std::string float_text(double number) {
  std::string text = fmt::format("{}", number);
  // Exponent forms such as 1e+20 need no point, and the n in the set catches both nan and inf.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

std::string integer_text(const Value& value) {
  return fmt::format("{}{}", value.negative ? "-" : "", value.magnitude);
}

// Only the Integer kind is accepted, so 7.0 is a wrong type even for a whole number. The kind text
// names the wanted type in the error.
template <typename Integer>
std::expected<Integer, Error> read_integer(const Value& value, std::string_view kind) {
  if (value.kind != Value::Kind::Integer) return std::unexpected(invalid_type(value, kind));
  using Limits = std::numeric_limits<Integer>;
  if (value.negative) {
    if constexpr (std::is_unsigned_v<Integer>) {
      return std::unexpected(invalid_value(value, kind));
    } else {
      // The lowest value lies one further from zero than the highest: for 32 bits, 2147483647 + 1
      // = 2147483648.
      auto lowest = static_cast<std::uint64_t>(Limits::max()) + 1;
      if (value.magnitude > lowest) return std::unexpected(invalid_value(value, kind));
      // Subtracting 1 before negating keeps the step in range: a magnitude of 2^63 does not fit a
      // signed 64-bit integer, but 2^63 - 1 does. The magnitude must not be 0 here, and both
      // sources of values mark only nonzero numbers as negative.
      return static_cast<Integer>(-static_cast<std::int64_t>(value.magnitude - 1) - 1);
    }
  }
  if (value.magnitude > static_cast<std::uint64_t>(Limits::max())) {
    return std::unexpected(invalid_value(value, kind));
  }
  return static_cast<Integer>(value.magnitude);
}

}  // namespace

std::string Error::display() const {
  if (!position) return description;
  return fmt::format("{} at line {} column {}", description, position->line, position->column);
}

std::string Error::debug() const {
  if (!position) return fmt::format("Error({})", quoted_debug(description));
  return fmt::format("Error({}, line: {}, column: {})", quoted_debug(description), position->line,
                     position->column);
}

// Copies a tree that is already in memory into the form the readers take, going down through
// arrays and objects. A discarded value counts as null.
Value Value::from_nlohmann(const nlohmann::json& json) {
  Value value;
  switch (json.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      break;
    case nlohmann::json::value_t::boolean:
      value.kind = Kind::Boolean;
      value.boolean = json.get<bool>();
      break;
    case nlohmann::json::value_t::number_unsigned:
      value.kind = Kind::Integer;
      value.magnitude = json.get<std::uint64_t>();
      break;
    case nlohmann::json::value_t::number_integer: {
      auto number = json.get<std::int64_t>();
      value.kind = Kind::Integer;
      value.negative = number < 0;
      // Adding 1 before negating avoids overflow for the lowest 64-bit integer. For -5 it is -(-4)
      // = 4, then 4 + 1 = 5.
      value.magnitude = number < 0 ? static_cast<std::uint64_t>(-(number + 1)) + 1
                                   : static_cast<std::uint64_t>(number);
      break;
    }
    case nlohmann::json::value_t::number_float:
      value.kind = Kind::Float;
      value.number = json.get<double>();
      break;
    case nlohmann::json::value_t::string:
      value.kind = Kind::String;
      value.text = json.get<std::string>();
      break;
    case nlohmann::json::value_t::binary:
      // Binary values never come from JSON text; they read as an empty sequence.
      value.kind = Kind::Array;
      break;
    case nlohmann::json::value_t::array:
      value.kind = Kind::Array;
      for (const auto& item : json) value.items.push_back(from_nlohmann(item));
      break;
    case nlohmann::json::value_t::object:
      value.kind = Kind::Object;
      // An nlohmann::json object holds each key once and sorted, so repeated keys and the order of
      // the source text are already gone here.
      for (const auto& [key, member] : json.items()) {
        value.members.push_back(Member{key, std::nullopt, from_nlohmann(member)});
      }
      break;
  }
  return value;
}

std::string unexpected_text(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Boolean:
      return fmt::format("boolean `{}`", value.boolean);
    case Value::Kind::Integer:
      return fmt::format("integer `{}`", integer_text(value));
    case Value::Kind::Float:
      return fmt::format("floating point `{}`", float_text(value.number));
    case Value::Kind::String:
      return "string " + quoted_debug(value.text);
    case Value::Kind::Array:
      return "sequence";
    case Value::Kind::Object:
      return "map";
    case Value::Kind::DateTime:
      return fmt::format("date-time `{}`", value.text);
  }
  // Reached only if the kind matches none of the cases.
  return "null";
}

Error invalid_type(const Value& value, std::string_view expected) {
  return Error{fmt::format("invalid type: {}, expected {}", unexpected_text(value), expected),
               value.end};
}

// For a value of the right kind that is out of range: 300 read as u8 gives "invalid value: integer
// `300`, expected u8".
Error invalid_value(const Value& value, std::string_view expected) {
  return Error{fmt::format("invalid value: {}, expected {}", unexpected_text(value), expected),
               value.end};
}

Error custom_error(const Value& value, std::string description) {
  return Error{std::move(description), value.end};
}

Error not_one_of(const Value& value, std::int64_t number, std::string_view allowed) {
  return custom_error(value,
                      fmt::format("invalid value: {}, expected one of: {}", number, allowed));
}

// Accepts 0 up to count - 1. With a count of 3, the number 3 fails with "expected one of: 0, 1,
// 2", while 300 already fails in read_u8 with that reader's message. A count of 0 refuses
// everything.
std::expected<std::uint8_t, Error> read_u8_below(const Value& value, std::uint8_t count) {
  auto number = read_u8(value);
  if (!number) return number;
  if (*number >= count) {
    std::string allowed;
    for (unsigned index = 0; index < count; ++index)
      allowed += (index == 0 ? "" : ", ") + std::to_string(index);
    return std::unexpected(not_one_of(value, *number, allowed));
  }
  return number;
}

std::expected<std::int32_t, Error> read_i32(const Value& value) {
  return read_integer<std::int32_t>(value, "i32");
}
std::expected<std::int64_t, Error> read_i64(const Value& value) {
  return read_integer<std::int64_t>(value, "i64");
}
std::expected<std::uint32_t, Error> read_u32(const Value& value) {
  return read_integer<std::uint32_t>(value, "u32");
}
std::expected<std::uint8_t, Error> read_u8(const Value& value) {
  return read_integer<std::uint8_t>(value, "u8");
}

std::expected<std::string, Error> read_string(const Value& value) {
  if (value.kind != Value::Kind::String) return std::unexpected(invalid_type(value, "a string"));
  // The limit counts bytes of UTF-8, not characters, and a string of exactly that size still
  // passes.
  if (value.text.size() > kStringFieldLimit) {
    return std::unexpected(
        custom_error(value, fmt::format("invalid length {}, expected a string of at most {} bytes",
                                        value.text.size(), kStringFieldLimit)));
  }
  return value.text;
}

std::expected<bool, Error> read_bool(const Value& value) {
  if (value.kind != Value::Kind::Boolean) return std::unexpected(invalid_type(value, "a boolean"));
  return value.boolean;
}

namespace detail {

Error duplicate_field(const Member& member) {
  return Error{fmt::format("duplicate field `{}`", member.key), member.key_end};
}

// An absent key has no place of its own, so the end of the object is reported.
Error missing_field(const Value& object, std::string_view key) {
  return Error{fmt::format("missing field `{}`", key), object.end};
}

Error invalid_length(const Value& array, std::string_view struct_name, std::size_t fields) {
  return Error{fmt::format("invalid length {}, expected struct {} with {} elements",
                           array.items.size(), struct_name, fields),
               array.end};
}

// Points at the start of the first surplus element, unlike the other errors here, which point at
// an end.
Error extra_element(const Value& element) {
  return Error{"trailing characters", element.start};
}

}  // namespace detail
}  // namespace zentrova::model::json
