// A strict recursive-descent reader of one JSON value into the tree of json_reader.hpp.
// It keeps repeated keys and the exact kind of every number, checks that strings are valid UTF-8,
// and records where every value starts and ends so that the record readers can name the place.

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "varnu/text/hex.hpp"
#include "zentrova/model/json_reader.hpp"

namespace zentrova::model::json {
namespace {

// The outermost value has depth 0 and a container is refused from depth 128 on, so 128 nested
// arrays or objects are read and the 129th is an error. This bounds the recursion through value(),
// array() and object(), and with it the use of the stack.
constexpr int kMaxDepth = 128;

// These four are the only blanks JSON allows between tokens; std::isspace would take more and
// depends on the locale.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The nearest double to a number literal that std::from_chars calls out of range: infinite when
// the number is too large, and a subnormal number or zero when it is too small, which from_chars
// refuses too although JSON may hold it. The literal is JSON's, so it is read in the C locale
// whatever locale the program runs in.
double nearest_double(std::string_view literal) {
  // Made once, on the first literal that needs it, and kept for the life of the program.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  // strtod_l reads up to a terminating zero, which a view into the middle of the text does not
  // have, hence the copy.
  const std::string text(literal);
  return ::strtod_l(text.c_str(), nullptr, c_locale);
}

// One forward pass over the text with a single cursor, index_. Each reading method is entered with
// the cursor on the first byte of its construct and, on success, leaves it just behind the last
// one. After an error the cursor stays where reading stopped, so the parser is not to be used
// further. The text is only viewed and must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Reads one value and dispatches on its first byte; array() and object() call back here with
  // depth + 1. The start is taken after the blanks and the end from the last byte consumed, so in
  // " 12" the number starts at column 2 and ends at column 3.
  std::expected<Value, Error> value(int depth) {
    skip_blanks();
    if (at_end()) return std::unexpected(error_here("EOF while parsing a value"));
    Value result;
    result.start = peek_position();
    char c = text_[index_];
    std::expected<void, Error> read;
    switch (c) {
      case 'n':
        // Sets no kind: null relies on the kind a fresh Value starts with.
        read = literal("null");
        break;
      case 't':
        read = literal("true");
        result.kind = Value::Kind::Boolean;
        result.boolean = true;
        break;
      case 'f':
        read = literal("false");
        result.kind = Value::Kind::Boolean;
        break;
      case '"':
        result.kind = Value::Kind::String;
        read = string(result.text);
        break;
      case '[':
        read = array(result, depth);
        break;
      case '{':
        read = object(result, depth);
        break;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) {
          read = number(result);
        } else {
          return std::unexpected(error_at_peek("expected value"));
        }
    }
    if (!read) return std::unexpected(std::move(read.error()));
    result.end = position();
    return result;
  }

  // After the value only white space may follow.
  std::optional<Error> trailing() {
    skip_blanks();
    if (at_end()) return std::nullopt;
    return error_at_peek("trailing characters");
  }

 private:
  bool at_end() const { return index_ >= text_.size(); }

  void skip_blanks() {
    while (!at_end() && is_blank(text_[index_])) advance();
  }

  // The only place that moves the cursor, so the line count cannot drift from it. The cursor must
  // not be at the end. Once a newline is consumed, position() gives column 0 of the next line.
  void advance() {
    if (text_[index_] == '\n') {
      ++line_;
      line_start_ = index_ + 1;
    }
    ++index_;
  }

  // The place of the last byte read.
  Position position() const { return Position{line_, index_ - line_start_}; }
  // The place of the next byte.
  Position peek_position() const {
    // Columns count bytes from 1. With "ab" and one byte read, position() is column 1 and this is
    // column 2. At the end of the text there is no next byte, and the minimum keeps the column on
    // the last one.
    return Position{line_, std::min(text_.size(), index_ + 1) - line_start_};
  }
  // For errors about what was already consumed, or about input that ended too early.
  Error error_here(std::string description) const {
    return Error{std::move(description), position()};
  }
  // For errors about a byte that was looked at but not consumed.
  Error error_at_peek(std::string description) const {
    return Error{std::move(description), peek_position()};
  }

  // value() has already matched the first letter, so comparison starts at the second. What follows
  // the word is not checked here: in "nullx" the x is left for the caller, which reports it as a
  // trailing character or a missing comma.
  std::expected<void, Error> literal(std::string_view word) {
    advance();
    for (char expected : word.substr(1)) {
      if (at_end()) return std::unexpected(error_here("EOF while parsing a value"));
      if (text_[index_] != expected) return std::unexpected(error_at_peek("expected ident"));
      advance();
    }
    return {};
  }

  // Walks the JSON grammar by hand before converting, because std::from_chars alone would also
  // take forms JSON forbids, such as "01" or "1.". The conversion then picks the kind: Integer if
  // the literal has no fraction or exponent and fits 64 bits, otherwise Float.
  std::expected<void, Error> number(Value& result) {
    std::size_t begin = index_;
    bool negative = text_[index_] == '-';
    if (negative) advance();
    if (at_end()) return std::unexpected(error_here("EOF while parsing a value"));
    if (text_[index_] < '0' || text_[index_] > '9')
      return std::unexpected(error_at_peek("invalid number"));
    // A leading zero must be the whole integer part: "0", "-0" and "0.5" pass, "01" does not.
    if (text_[index_] == '0') {
      advance();
      if (!at_end() && text_[index_] >= '0' && text_[index_] <= '9') {
        return std::unexpected(error_at_peek("invalid number"));
      }
    } else {
      while (!at_end() && text_[index_] >= '0' && text_[index_] <= '9') advance();
    }
    bool fractional = false;
    if (!at_end() && text_[index_] == '.') {
      fractional = true;
      advance();
      if (at_end()) return std::unexpected(error_here("EOF while parsing a value"));
      if (text_[index_] < '0' || text_[index_] > '9')
        return std::unexpected(error_at_peek("invalid number"));
      while (!at_end() && text_[index_] >= '0' && text_[index_] <= '9') advance();
    }
    if (!at_end() && (text_[index_] == 'e' || text_[index_] == 'E')) {
      // An exponent makes the number a Float even when its value is whole, so 1e2 is later refused
      // by the integer readers.
      fractional = true;
      advance();
      if (!at_end() && (text_[index_] == '+' || text_[index_] == '-')) advance();
      if (at_end()) return std::unexpected(error_here("EOF while parsing a value"));
      if (text_[index_] < '0' || text_[index_] > '9')
        return std::unexpected(error_at_peek("invalid number"));
      while (!at_end() && text_[index_] >= '0' && text_[index_] <= '9') advance();
    }
    std::string_view literal = text_.substr(begin, index_ - begin);
    if (!fractional) {
      // The sign is kept apart from the magnitude so that one 64-bit unsigned field covers both
      // ranges: up to 2^64 - 1 without a sign and down to -2^63 with one. -9223372036854775809 is
      // one step too low and falls through to the floating point path.
      std::string_view digits = negative ? literal.substr(1) : literal;
      std::uint64_t magnitude = 0;
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      bool fits = error == std::errc() && end == digits.data() + digits.size() &&
                  (!negative || magnitude <= (std::uint64_t{1} << 63));
      if (fits) {
        result.kind = Value::Kind::Integer;
        // "-0" becomes plain zero, so unsigned readers accept it. It also means that a negative
        // value has a magnitude of at least 1, on which read_integer relies when it subtracts 1.
        result.negative = negative && magnitude != 0;
        result.magnitude = magnitude;
        return {};
      }
    }
    // Integers beyond 64 bits are read as floating point numbers, as every other number is.
    double number = 0;
    auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), number);
    // from_chars reports overflow and underflow alike, so the nearest double decides. 1e-400
    // becomes zero and is accepted; 1e400 becomes infinite and fails the isfinite test below.
    if (error == std::errc::result_out_of_range) {
      number = nearest_double(literal);
      error = std::errc();
    }
    if (error != std::errc() || end != literal.data() + literal.size() || !std::isfinite(number)) {
      return std::unexpected(error_here("number out of range"));
    }
    result.kind = Value::Kind::Float;
    result.number = number;
    return {};
  }

  // Reads exactly four hex digits, highest first, and leaves surrogates to the caller: 00e9 gives
  // 14 * 16 + 9 = 233. Four digits cannot exceed 0xFFFF.
  std::expected<std::uint32_t, Error> hex_escape() {
    std::uint32_t unit = 0;
    for (int digit = 0; digit < 4; ++digit) {
      if (at_end()) return std::unexpected(error_here("EOF while parsing a string"));
      const auto nibble = varnu::text::hex_digit_value(text_[index_]);
      if (!nibble) return std::unexpected(error_at_peek("invalid escape"));
      unit = unit * 16 + *nibble;
      advance();
    }
    return unit;
  }

  // Expects a code point of at most 0x10FFFF that is no surrogate, and does not check it; escape()
  // sorts those out first. Six bits go into each continuation byte and the rest into the lead
  // byte. For 0xE9 the top part is 3 and the low six bits are 0x29, which gives C3 A9.
  static void append_utf8(std::string& out, std::uint32_t code_point) {
    if (code_point < 0x80) {
      out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
  }

  // Decodes one escape, from the backslash to its last byte, and appends the result to out as
  // UTF-8.
  std::expected<void, Error> escape(std::string& out) {
    advance();  // the backslash
    if (at_end()) return std::unexpected(error_here("EOF while parsing a string"));
    char c = text_[index_];
    // Consumed before the switch, so that "invalid escape" points at the letter itself.
    advance();
    switch (c) {
      case '"':
        out.push_back('"');
        return {};
      case '\\':
        out.push_back('\\');
        return {};
      case '/':
        out.push_back('/');
        return {};
      case 'b':
        out.push_back('\b');
        return {};
      case 'f':
        out.push_back('\f');
        return {};
      case 'n':
        out.push_back('\n');
        return {};
      case 'r':
        out.push_back('\r');
        return {};
      case 't':
        out.push_back('\t');
        return {};
      case 'u':
        break;
      default:
        return std::unexpected(error_here("invalid escape"));
    }
    auto unit = hex_escape();
    if (!unit) return std::unexpected(unit.error());
    std::uint32_t code_point = *unit;
    // The second half of a surrogate pair cannot come first.
    if (code_point >= 0xDC00 && code_point <= 0xDFFF) {
      return std::unexpected(error_here("lone leading surrogate in hex escape"));
    }
    if (code_point >= 0xD800 && code_point <= 0xDBFF) {
      if (at_end() || text_[index_] != '\\')
        return std::unexpected(error_at_peek("unexpected end of hex escape"));
      advance();
      if (at_end() || text_[index_] != 'u')
        return std::unexpected(error_at_peek("unexpected end of hex escape"));
      advance();
      auto low = hex_escape();
      if (!low) return std::unexpected(low.error());
      if (*low < 0xDC00 || *low > 0xDFFF)
        return std::unexpected(error_here("lone leading surrogate in hex escape"));
      // Each half carries ten bits on top of 0x10000. For D83D DE00 that is 0x10000 + 0xF400 +
      // 0x200 = 0x1F600.
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
    }
    append_utf8(out, code_point);
    return {};
  }

  // The length of the valid UTF-8 sequence at the read position, or 0.
  std::size_t utf8_sequence_length() const {
    // Past the end this yields 0, which is no continuation byte, so a sequence cut off by the end
    // of the text is invalid without a separate length check.
    auto byte = [this](std::size_t offset) {
      return index_ + offset < text_.size() ? static_cast<unsigned char>(text_[index_ + offset])
                                            : 0;
    };
    auto continuation = [&byte](std::size_t offset) { return (byte(offset) & 0xC0) == 0x80; };
    unsigned char lead = byte(0);
    // Leads 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
      unsigned char second = byte(1);
      // Below 0xA0 the character would fit in two bytes, and such overlong forms are invalid.
      if (lead == 0xE0 && second < 0xA0) return 0;
      // ED followed by A0 or more would encode a surrogate, which UTF-8 forbids.
      if (lead == 0xED && second > 0x9F) return 0;
      return continuation(1) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
      unsigned char second = byte(1);
      // Again an overlong form: the code point would lie below 0x10000.
      if (lead == 0xF0 && second < 0x90) return 0;
      // Anything higher would lie beyond 0x10FFFF, the last code point.
      if (lead == 0xF4 && second > 0x8F) return 0;
      return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
  }

  // Appends the decoded content to out without clearing it, so callers pass an empty string. An
  // escaped quote never ends the string, because escape() consumes it together with its backslash.
  std::expected<void, Error> string(std::string& out) {
    advance();  // the opening quote
    while (true) {
      if (at_end()) return std::unexpected(error_here("EOF while parsing a string"));
      auto byte = static_cast<unsigned char>(text_[index_]);
      if (byte == '"') {
        advance();
        return {};
      }
      if (byte == '\\') {
        if (auto escaped = escape(out); !escaped) return escaped;
        continue;
      }
      // Raw line breaks and tabs are refused too; JSON wants them escaped.
      if (byte < 0x20) {
        return std::unexpected(
            error_at_peek("control character (\\u0000-\\u001F) found while parsing a string"));
      }
      if (byte < 0x80) {
        out.push_back(static_cast<char>(byte));
        advance();
        continue;
      }
      std::size_t length = utf8_sequence_length();
      if (length == 0) return std::unexpected(error_at_peek("invalid unicode code point"));
      out.append(text_.substr(index_, length));
      // Goes byte by byte because columns count bytes, so a two-byte letter moves the column by
      // two.
      for (std::size_t i = 0; i < length; ++i) advance();
    }
  }

  // The depth is tested before the bracket is consumed, so the error points at the bracket that
  // goes too deep.
  std::expected<void, Error> array(Value& result, int depth) {
    if (depth >= kMaxDepth) return std::unexpected(error_at_peek("recursion limit exceeded"));
    result.kind = Value::Kind::Array;
    advance();  // [
    skip_blanks();
    if (!at_end() && text_[index_] == ']') {
      advance();
      return {};
    }
    while (true) {
      auto item = value(depth + 1);
      if (!item) return std::unexpected(std::move(item.error()));
      result.items.push_back(std::move(*item));
      skip_blanks();
      if (at_end()) return std::unexpected(error_here("EOF while parsing a list"));
      char c = text_[index_];
      if (c == ']') {
        advance();
        return {};
      }
      if (c != ',') return std::unexpected(error_at_peek("expected `,` or `]`"));
      advance();
      skip_blanks();
      // Without this test value() would meet the bracket and report the less helpful "expected
      // value". If the text ends after the comma, value() reports that.
      if (!at_end() && text_[index_] == ']')
        return std::unexpected(error_at_peek("trailing comma"));
    }
  }

  // Members are appended in the order of the text and never merged, so a repeated key yields two
  // members and it is up to the record readers to refuse it.
  std::expected<void, Error> object(Value& result, int depth) {
    if (depth >= kMaxDepth) return std::unexpected(error_at_peek("recursion limit exceeded"));
    result.kind = Value::Kind::Object;
    advance();  // {
    skip_blanks();
    if (!at_end() && text_[index_] == '}') {
      advance();
      return {};
    }
    while (true) {
      skip_blanks();
      if (at_end()) return std::unexpected(error_here("EOF while parsing an object"));
      if (text_[index_] != '"') return std::unexpected(error_at_peek("key must be a string"));
      Member member;
      if (auto key = string(member.key); !key) return std::unexpected(std::move(key.error()));
      // Taken before the blanks are skipped, so it is the place of the closing quote;
      // duplicate_field reports it.
      member.key_end = position();
      skip_blanks();
      if (at_end()) return std::unexpected(error_here("EOF while parsing an object"));
      if (text_[index_] != ':') return std::unexpected(error_at_peek("expected `:`"));
      advance();
      auto member_value = value(depth + 1);
      if (!member_value) return std::unexpected(std::move(member_value.error()));
      member.value = std::move(*member_value);
      result.members.push_back(std::move(member));
      skip_blanks();
      if (at_end()) return std::unexpected(error_here("EOF while parsing an object"));
      char c = text_[index_];
      if (c == '}') {
        advance();
        return {};
      }
      if (c != ',') return std::unexpected(error_at_peek("expected `,` or `}`"));
      advance();
      skip_blanks();
      if (!at_end() && text_[index_] == '}')
        return std::unexpected(error_at_peek("trailing comma"));
    }
  }

  std::string_view text_;
  // Offset of the next byte to read.
  std::size_t index_ = 0;
  std::size_t line_ = 1;
  // Offset of the first byte of the current line, from which columns are counted.
  std::size_t line_start_ = 0;
};

}  // namespace

// Trailing text does not make the parse fail. It comes back as an error beside the finished value,
// and the caller weighs the two: "1 x" gives the integer 1 and an error at column 3. trailing()
// has to run after value(), since it looks at whatever the cursor has reached.
std::expected<Parsed, Error> parse(std::string_view text) {
  Parser parser(text);
  auto value = parser.value(0);
  if (!value) return std::unexpected(std::move(value.error()));
  return Parsed{std::move(*value), parser.trailing()};
}

}  // namespace zentrova::model::json
