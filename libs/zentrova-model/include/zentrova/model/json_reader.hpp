#pragma once
// The strict JSON reading layer every platform record shares. The text is first read into a tree
// that keeps what a lenient reader throws away (repeated keys, the exact kind of every number,
// the place of every value); the record readers then walk that tree by field tables and fail with
// texts that say what was found, what was wanted and where.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zentrova::model::json {

// A place in the text: the line from 1 and the column as the count of bytes of that line up to
// and including the byte the position names.
struct Position {
  std::size_t line = 1;
  std::size_t column = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Error {
  std::string description;
  std::optional<Position> position;

  // The description, followed by " at line L column C" when the place is known.
  std::string display() const;
  // Error("description", line: L, column: C), the form the log lines show.
  std::string debug() const;
  friend bool operator==(const Error&, const Error&) = default;
};

struct Member;

struct Value {
  // DateTime never comes from JSON: it is a date, a time or a date-time of a TOML document, which
  // no reader here accepts; `text` holds it as the document wrote it.
  enum class Kind { Null, Boolean, Integer, Float, String, Array, Object, DateTime };

  Kind kind = Kind::Null;
  bool boolean = false;
  // An integer that fits 64 bits, as its sign and its magnitude; larger ones read as Float.
  bool negative = false;
  std::uint64_t magnitude = 0;
  double number = 0;
  std::string text;               // the content of a String, the text of a DateTime
  std::vector<Value> items;       // the elements of an Array
  std::vector<Member> members;    // the members of an Object, repeated keys kept, in text order
  std::optional<Position> start;  // the first byte of the value
  std::optional<Position> end;    // the last byte of the value

  // A value handed over by the command bridge; it carries no places.
  static Value from_nlohmann(const nlohmann::json& value);
};

struct Member {
  std::string key;
  std::optional<Position> key_end;  // the closing quote of the key
  Value value;
};

// The text parsed as one JSON value. A fault in what follows the value is kept apart, because a
// record reader reports its own fault first, as a reader that reads while it parses would.
struct Parsed {
  Value value;
  std::optional<Error> trailing;
};

// Reads one JSON value from the start of the bytes: strict syntax, strings must be valid UTF-8,
// nesting is limited to 128 levels. Only blank, tab, line feed and carriage return may follow.
std::expected<Parsed, Error> parse(std::string_view text);

// Reads the whole text with a value reader: syntax first, then the record, then what follows.
template <typename Reader>
auto read_text(std::string_view text, Reader reader)
    -> decltype(reader(std::declval<const Value&>())) {
  auto parsed = parse(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  auto record = reader(parsed->value);
  if (!record) return record;
  if (parsed->trailing) return std::unexpected(std::move(*parsed->trailing));
  return record;
}

// What was found, as the failure texts name it: null, boolean `true`, integer `7`,
// floating point `7.0`, string "x", sequence, map, date-time `1979-05-27T07:32:00Z`.
std::string unexpected_text(const Value& value);

// The failure texts, placed at the end of the value they are about.
Error invalid_type(const Value& value, std::string_view expected);
Error invalid_value(const Value& value, std::string_view expected);
Error custom_error(const Value& value, std::string description);

// The longest text a string field may hold. Every text of a record is a name, a message, an
// address or a token of a few hundred bytes at most; the page is handed each of them, and a page
// handed megabytes of one name gives out.
inline constexpr std::size_t kStringFieldLimit = std::size_t{64} * 1024;

// Value readers. A string longer than kStringFieldLimit bytes fails with its length. A number with
// a fraction or an exponent is never an integer; an integer out of the kind's range fails with its
// range text.
std::expected<std::int32_t, Error> read_i32(const Value& value);
std::expected<std::int64_t, Error> read_i64(const Value& value);
std::expected<std::uint32_t, Error> read_u32(const Value& value);
std::expected<std::uint8_t, Error> read_u8(const Value& value);
std::expected<std::string, Error> read_string(const Value& value);
std::expected<bool, Error> read_bool(const Value& value);

// "invalid value: 7, expected one of: 0, 1, 2" at the end of the value.
Error not_one_of(const Value& value, std::int64_t number, std::string_view allowed);

// An enumeration stored in one byte and sent as its number: an integer from 0 to 255 first, then
// one of 0 to count - 1.
std::expected<std::uint8_t, Error> read_u8_below(const Value& value, std::uint8_t count);
template <typename Enum, std::uint8_t Count>
std::expected<Enum, Error> read_u8_enum(const Value& value) {
  auto number = read_u8_below(value, Count);
  if (!number) return std::unexpected(std::move(number.error()));
  return static_cast<Enum>(*number);
}

// One field of a record: its key, whether it may be missing or null, and how its value is read
// into the record (never called with null for an optional field).
template <typename Record>
struct FieldSpec {
  std::string_view key;
  bool optional = false;
  std::expected<void, Error> (*read)(const Value& value, Record& record) = nullptr;
};

namespace detail {
template <typename>
struct MemberTraits;
template <typename Record, typename Type>
struct MemberTraits<Type Record::*> {
  using RecordType = Record;
  using FieldType = Type;
};
}  // namespace detail

namespace detail {
template <auto Member, auto Reader>
constexpr auto field(std::string_view key, bool optional) {
  using Record = typename MemberTraits<decltype(Member)>::RecordType;
  return FieldSpec<Record>{key, optional,
                           [](const Value& value, Record& record) -> std::expected<void, Error> {
                             auto read = Reader(value);
                             if (!read) return std::unexpected(std::move(read.error()));
                             record.*Member = std::move(*read);
                             return {};
                           }};
}
}  // namespace detail

// required<&User::id, read_i32>("id"): a field that must be present and not null.
template <auto Member, auto Reader>
constexpr auto required(std::string_view key) {
  return detail::field<Member, Reader>(key, false);
}

// optional<&SignupResult::code, read_i32>("code"): a field that may be missing or null.
template <auto Member, auto Reader>
constexpr auto optional(std::string_view key) {
  return detail::field<Member, Reader>(key, true);
}

namespace detail {
Error duplicate_field(const Member& member);
Error missing_field(const Value& object, std::string_view key);
Error invalid_length(const Value& array, std::string_view struct_name, std::size_t fields);
Error extra_element(const Value& element);
}  // namespace detail

// Reads a record from an object (keys in any order, unknown keys skipped with their values, a
// repeated key fails, the first missing required key in declaration order is named) or from an
// array of exactly one value per field in declaration order.
template <typename Record, std::size_t N>
std::expected<Record, Error> read_record(const Value& value, std::string_view struct_name,
                                         const std::array<FieldSpec<Record>, N>& fields) {
  Record record{};
  auto read_field = [&record](const FieldSpec<Record>& field, const Value& field_value) {
    if (field.optional && field_value.kind == Value::Kind::Null)
      return std::expected<void, Error>{};
    return field.read(field_value, record);
  };
  if (value.kind == Value::Kind::Array) {
    for (std::size_t index = 0; index < N; ++index) {
      if (index >= value.items.size())
        return std::unexpected(detail::invalid_length(value, struct_name, N));
      if (auto read = read_field(fields[index], value.items[index]); !read)
        return std::unexpected(read.error());
    }
    if (value.items.size() > N) return std::unexpected(detail::extra_element(value.items[N]));
    return record;
  }
  if (value.kind != Value::Kind::Object) {
    return std::unexpected(invalid_type(value, std::string("struct ").append(struct_name)));
  }
  std::bitset<N> seen;
  for (const auto& member : value.members) {
    for (std::size_t index = 0; index < N; ++index) {
      if (fields[index].key != member.key) continue;
      if (seen[index]) return std::unexpected(detail::duplicate_field(member));
      seen[index] = true;
      if (auto read = read_field(fields[index], member.value); !read)
        return std::unexpected(read.error());
      break;
    }
  }
  for (std::size_t index = 0; index < N; ++index) {
    if (!seen[index] && !fields[index].optional) {
      return std::unexpected(detail::missing_field(value, fields[index].key));
    }
  }
  return record;
}

// Reads a JSON array element by element with the element reader; the first fault fails the list.
template <typename ElementReader>
auto read_list(const Value& value, ElementReader reader)
    -> std::expected<std::vector<typename decltype(reader(value))::value_type>, Error> {
  using Element = typename decltype(reader(value))::value_type;
  if (value.kind != Value::Kind::Array) return std::unexpected(invalid_type(value, "a sequence"));
  std::vector<Element> elements;
  elements.reserve(value.items.size());
  for (const auto& item : value.items) {
    auto element = reader(item);
    if (!element) return std::unexpected(std::move(element.error()));
    elements.push_back(std::move(*element));
  }
  return elements;
}

}  // namespace zentrova::model::json
