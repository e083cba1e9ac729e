/*
 * Converts between text and an instant held as seconds since 1970-01-01 UTC plus nanoseconds. A
 * parser moves one Scanner over the text, read_date and read_time fill a Fields, and to_instant
 * checks the ranges, subtracts the offset and makes the DateTime. The first step that fails ends
 * the parse with one of four fixed messages. The two parsers share these steps and differ in the
 * blanks, separators and zones they accept. Formatting goes the other way through civil_from_days
 * and writes UTC.
 */
#include "zentrova/model/date_time.hpp"

#include <cctype>
#include <optional>

#include <fmt/format.h>

namespace zentrova::model {
namespace {

constexpr std::string_view kOutOfRange = "input is out of range";
constexpr std::string_view kInvalid = "input contains invalid characters";
constexpr std::string_view kTooShort = "premature end of input";
constexpr std::string_view kTooLong = "trailing input";

// The bound holds for the size of the year on both sides of zero; Scanner::year and the two limits
// in seconds below rest on it.
constexpr std::int64_t kMaxYear = 262143;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last, where it shifts no other month.
  year -= month <= 2 ? 1 : 0;
  // Division rounds toward zero, so a negative year is lowered by 399 first: year -1 gives era -1
  // and year_of_era 399, which keeps year_of_era within 0 to 399.
  std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  auto year_of_era = static_cast<unsigned>(year - era * 400);
  // (153 * m + 2) / 5 is the number of days before month m counted from March: 0 for March, 31 for
  // April, 61 for May.
  unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 2024-03-01 the era is 5 and day_of_era 8766, so the result is 730485 + 8766 - 719468 = 19783.
  return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

// The first and the last second of the years the reader takes. An offset must not carry the
// instant past them, or the program would write a date it cannot read back.
constexpr std::int64_t kFirstSecond = days_from_civil(-kMaxYear, 1, 1) * 86400;
// One second before the first year that is out of range begins.
constexpr std::int64_t kLastSecond = days_from_civil(kMaxYear + 1, 1, 1) * 86400 - 1;

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The inverse of days_from_civil, with the same years from March. Day 19783 becomes 739251, which
// is era 5 and day_of_era 8766; that gives year_of_era 24, day_of_year 0 and month_index 0, hence
// 2024-03-01. The last line moves January and February back into the next calendar year.
Civil civil_from_days(std::int64_t days) {
  days += 719468;
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  auto day_of_era = static_cast<unsigned>(days - era * 146097);
  unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400;
  unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  unsigned month_index = (5 * day_of_year + 2) / 153;
  unsigned day = day_of_year - (153 * month_index + 2) / 5 + 1;
  unsigned month = month_index < 10 ? month_index + 3 : month_index - 9;
  return Civil{year + (month <= 2 ? 1 : 0), month, day};
}

bool is_leap(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; to_instant checks it before calling.
unsigned days_in_month(std::int64_t year, unsigned month) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// A small reader over the text that fails with the parser's messages.
class Scanner {
 public:
  // Holds only a view, so the text must outlive the scanner.
  explicit Scanner(std::string_view text) : text_(text) {}

  bool at_end() const { return index_ >= text_.size(); }
  // Must not be called at the end of the text; callers test at_end first.
  char peek() const { return text_[index_]; }
  void skip() { ++index_; }

  void skip_blanks() {
    while (!at_end() && std::isspace(static_cast<unsigned char>(peek()))) skip();
  }

  std::expected<void, std::string_view> expect(char wanted) {
    if (at_end()) return std::unexpected(kTooShort);
    if (peek() != wanted) return std::unexpected(kInvalid);
    skip();
    return {};
  }

  // Exactly `count` decimal digits.
  std::expected<std::int64_t, std::string_view> digits(int count) {
    std::int64_t number = 0;
    for (int i = 0; i < count; ++i) {
      if (at_end()) return std::unexpected(kTooShort);
      if (!std::isdigit(static_cast<unsigned char>(peek()))) return std::unexpected(kInvalid);
      number = number * 10 + (peek() - '0');
      skip();
    }
    return number;
  }

  // A year: four digits, or a sign and four to six digits.
  std::expected<std::int64_t, std::string_view> year() {
    if (at_end()) return std::unexpected(kTooShort);
    // Only a signed year may go beyond four digits. Without a sign, a fifth digit is left for the
    // caller, which then fails where it expects "-".
    bool signed_year = peek() == '+' || peek() == '-';
    bool negative = peek() == '-';
    if (signed_year) skip();
    auto number = digits(4);
    if (!number) return number;
    while (signed_year && !at_end() && std::isdigit(static_cast<unsigned char>(peek()))) {
      *number = *number * 10 + (peek() - '0');
      skip();
      // Tested after each added digit, so the number is stopped long before it could overflow.
      if (*number > kMaxYear) return std::unexpected(kOutOfRange);
    }
    return negative ? -*number : *number;
  }

  // An optional "." and fraction of any length, kept to the nanosecond.
  std::expected<std::uint32_t, std::string_view> fraction() {
    if (at_end() || peek() != '.') return 0u;
    skip();
    std::uint32_t nanoseconds = 0;
    int count = 0;
    while (!at_end() && std::isdigit(static_cast<unsigned char>(peek()))) {
      // Digits after the ninth are consumed but dropped, without rounding. Nine digits fit in 32
      // bits.
      if (count < 9) nanoseconds = nanoseconds * 10 + static_cast<std::uint32_t>(peek() - '0');
      ++count;
      skip();
    }
    // A point needs at least one digit after it.
    if (count == 0) return std::unexpected(at_end() ? kTooShort : kInvalid);
    // Scales a short fraction up to nanoseconds: ".5" is read as 5 and multiplied by ten eight
    // times, giving 500000000.
    for (; count < 9; ++count) nanoseconds *= 10;
    return nanoseconds;
  }

  // A sign, two-digit hours, an optional colon and two-digit minutes (the minutes may be left out
  // when `minutes_optional`). The result is the offset in seconds east of UTC.
  std::expected<std::int64_t, std::string_view> numeric_offset(bool minutes_optional) {
    // The caller has already seen the sign, so there is a character to read.
    bool negative = peek() == '-';
    skip();
    auto hours = digits(2);
    if (!hours) return hours;
    bool colon = !at_end() && peek() == ':';
    if (colon) skip();
    // A colon commits the text to minutes: with minutes_optional, "+05" is accepted, but "+05:"
    // still fails as too short.
    bool minutes_left_out =
        !colon && (at_end() || !std::isdigit(static_cast<unsigned char>(peek())));
    std::int64_t minutes = 0;
    if (!(minutes_optional && minutes_left_out)) {
      auto read = digits(2);
      if (!read) return read;
      minutes = *read;
    }
    if (*hours >= 24 || minutes >= 60) return std::unexpected(kOutOfRange);
    // "-05:30" gives 5 * 3600 + 30 * 60 = 19800 and is returned as -19800.
    std::int64_t offset = *hours * 3600 + minutes * 60;
    return negative ? -offset : offset;
  }

  bool next_is_case_insensitive(std::string_view word) const {
    // The index never exceeds the size here, or this unsigned subtraction would wrap around. The
    // word itself must be in upper case, as only the text is converted.
    if (text_.size() - index_ < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(text_[index_ + i])) != word[i]) return false;
    }
    return true;
  }
  void skip(std::size_t count) { index_ += count; }

 private:
  std::string_view text_;
  std::size_t index_ = 0;
};

// Numbers as read, not yet checked for range; to_instant does that.
struct Fields {
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
  std::uint32_t nanoseconds = 0;
};

// The date "-" joined, without what separates it from the time.
std::expected<void, std::string_view> read_date(Scanner& scanner, Fields& fields) {
  auto year = scanner.year();
  if (!year) return std::unexpected(year.error());
  fields.year = *year;
  if (auto dash = scanner.expect('-'); !dash) return dash;
  auto month = scanner.digits(2);
  if (!month) return std::unexpected(month.error());
  fields.month = *month;
  if (auto dash = scanner.expect('-'); !dash) return dash;
  auto day = scanner.digits(2);
  if (!day) return std::unexpected(day.error());
  fields.day = *day;
  return {};
}

std::expected<void, std::string_view> read_time(Scanner& scanner, Fields& fields) {
  auto hour = scanner.digits(2);
  if (!hour) return std::unexpected(hour.error());
  if (auto colon = scanner.expect(':'); !colon) return colon;
  auto minute = scanner.digits(2);
  if (!minute) return std::unexpected(minute.error());
  if (auto colon = scanner.expect(':'); !colon) return colon;
  auto second = scanner.digits(2);
  if (!second) return std::unexpected(second.error());
  auto nanoseconds = scanner.fraction();
  if (!nanoseconds) return std::unexpected(nanoseconds.error());
  // The fields are stored only after every part of the time has been read.
  fields.hour = *hour;
  fields.minute = *minute;
  fields.second = *second;
  fields.nanoseconds = *nanoseconds;
  return {};
}

std::expected<DateTime, std::string> to_instant(const Fields& fields, std::int64_t offset) {
  // Seconds stop at 59, so a leap second written as 60 is refused. The month is checked before the
  // day because days_in_month indexes by it.
  if (fields.month < 1 || fields.month > 12 || fields.hour > 23 || fields.minute > 59 ||
      fields.second > 59) {
    return std::unexpected(std::string(kOutOfRange));
  }
  auto month = static_cast<unsigned>(fields.month);
  if (fields.day < 1 || fields.day > days_in_month(fields.year, month)) {
    return std::unexpected(std::string(kOutOfRange));
  }
  std::int64_t days = days_from_civil(fields.year, month, static_cast<unsigned>(fields.day));
  // An offset east of UTC is ahead of it and is therefore subtracted: 08:00:00+02:00 is 06:00:00
  // UTC.
  std::int64_t seconds =
      days * 86400 + fields.hour * 3600 + fields.minute * 60 + fields.second - offset;
  // The year alone is not enough to check: +262143-12-31T23:59:59-01:00 has a valid year, but its
  // instant falls an hour past the last second.
  if (seconds < kFirstSecond || seconds > kLastSecond) {
    return std::unexpected(std::string(kOutOfRange));
  }
  return DateTime{seconds, fields.nanoseconds};
}

std::string text_of(std::string_view message) {
  return std::string(message);
}

std::string format_with(DateTime instant, char separator, std::string_view zone) {
  std::int64_t days = instant.seconds / 86400;
  std::int64_t second_of_day = instant.seconds % 86400;
  // Before 1970 the remainder is negative and is moved into the previous day: second -1 becomes
  // day -1 and second 86399, written as 1969-12-31 23:59:59.
  if (second_of_day < 0) {
    second_of_day += 86400;
    days -= 1;
  }
  Civil date = civil_from_days(days);
  // Years outside 0 to 9999 carry a sign, because Scanner::year takes more than four digits only
  // after one: 10000 is written "+10000" and -1 is "-0001".
  std::string year = date.year >= 0 && date.year <= 9999
                         ? fmt::format("{:04}", date.year)
                         : fmt::format("{}{:04}", date.year < 0 ? '-' : '+',
                                       date.year < 0 ? -date.year : date.year);
  std::string fraction;
  std::uint32_t nanos = instant.nanoseconds;
  if (nanos != 0) {
    // Uses the shortest of three, six or nine digits that loses nothing: 500000000 gives ".500",
    // 1500000 gives ".001500" and 1500 gives ".000001500".
    if (nanos % 1000000 == 0) {
      fraction = fmt::format(".{:03}", nanos / 1000000);
    } else if (nanos % 1000 == 0) {
      fraction = fmt::format(".{:06}", nanos / 1000);
    } else {
      fraction = fmt::format(".{:09}", nanos);
    }
  }
  return fmt::format("{}-{:02}-{:02}{}{:02}:{:02}:{:02}{}{}", year, date.month, date.day, separator,
                     second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60, fraction,
                     zone);
}

std::expected<DateTime, json::Error> read_string_with(
    const json::Value& value, std::string_view expected,
    std::expected<DateTime, std::string> (*parse)(std::string_view)) {
  // A value that is not a string is a type error naming what was expected; a string that does not
  // parse carries the parser's own message.
  if (value.kind != json::Value::Kind::String)
    return std::unexpected(json::invalid_type(value, expected));
  auto instant = parse(value.text);
  if (!instant) return std::unexpected(json::custom_error(value, std::move(instant.error())));
  return *instant;
}

}  // namespace

// Checks no ranges, unlike to_instant, so the caller must pass a real date and time, taken as UTC.
DateTime make_date_time(std::int64_t year, unsigned month, unsigned day, unsigned hour,
                        unsigned minute, unsigned second, std::uint32_t nanoseconds) {
  std::int64_t second_of_day = std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
  return DateTime{days_from_civil(year, month, day) * 86400 + second_of_day, nanoseconds};
}

std::expected<DateTime, std::string> parse_rfc3339(std::string_view text) {
  Scanner scanner(text);
  Fields fields;
  scanner.skip_blanks();
  if (auto date = read_date(scanner, fields); !date) return std::unexpected(text_of(date.error()));
  // The date and the time are separated by "T", "t" or white space.
  bool blank = !scanner.at_end() && std::isspace(static_cast<unsigned char>(scanner.peek()));
  // Whether a blank was there is noted before this skips it, since a blank alone may stand for the
  // "T". "2024-03-01 08:00:00Z" passes, while "2024-03-0108:00:00Z" is invalid.
  scanner.skip_blanks();
  if (scanner.at_end()) return std::unexpected(text_of(kTooShort));
  if (scanner.peek() == 'T' || scanner.peek() == 't') {
    scanner.skip();
    scanner.skip_blanks();
  } else if (!blank) {
    return std::unexpected(text_of(kInvalid));
  }
  if (auto time = read_time(scanner, fields); !time) return std::unexpected(text_of(time.error()));
  scanner.skip_blanks();
  if (scanner.at_end()) return std::unexpected(text_of(kTooShort));
  // Stays 0 for "Z" and "UTC". A zone is required: a text that ends after the time was refused
  // above.
  std::int64_t offset = 0;
  if (scanner.peek() == 'Z' || scanner.peek() == 'z') {
    scanner.skip();
  } else if (scanner.next_is_case_insensitive("UTC")) {
    scanner.skip(3);
  } else if (scanner.peek() == '+' || scanner.peek() == '-') {
    auto numeric = scanner.numeric_offset(false);
    if (!numeric) return std::unexpected(text_of(numeric.error()));
    offset = *numeric;
  } else {
    return std::unexpected(text_of(kInvalid));
  }
  scanner.skip_blanks();
  if (!scanner.at_end()) return std::unexpected(text_of(kTooLong));
  return to_instant(fields, offset);
}

// Takes no blanks, no lower-case "t" and no "UTC", but unlike parse_rfc3339 it allows an offset of
// hours alone, such as "+02".
std::expected<DateTime, std::string> parse_offset_date_time(std::string_view text) {
  Scanner scanner(text);
  Fields fields;
  if (auto date = read_date(scanner, fields); !date) return std::unexpected(text_of(date.error()));
  if (auto separator = scanner.expect('T'); !separator)
    return std::unexpected(text_of(separator.error()));
  if (auto time = read_time(scanner, fields); !time) return std::unexpected(text_of(time.error()));
  if (scanner.at_end()) return std::unexpected(text_of(kTooShort));
  std::int64_t offset = 0;
  if (scanner.peek() == 'Z' || scanner.peek() == 'z') {
    scanner.skip();
  } else if (scanner.peek() == '+' || scanner.peek() == '-') {
    auto numeric = scanner.numeric_offset(true);
    if (!numeric) return std::unexpected(text_of(numeric.error()));
    offset = *numeric;
  } else {
    return std::unexpected(text_of(kInvalid));
  }
  if (!scanner.at_end()) return std::unexpected(text_of(kTooLong));
  return to_instant(fields, offset);
}

std::string format_rfc3339(DateTime instant) {
  return format_with(instant, 'T', "Z");
}
// Without a zone the result cannot be read back: parse_rfc3339 reports a premature end of input.
std::string format_blank_separated(DateTime instant) {
  return format_with(instant, ' ', "");
}

std::expected<DateTime, json::Error> read_rfc3339(const json::Value& value) {
  return read_string_with(value, "an RFC 3339 formatted date and time string", parse_rfc3339);
}

std::expected<DateTime, json::Error> read_offset_date_time(const json::Value& value) {
  return read_string_with(value, "a string", parse_offset_date_time);
}

}  // namespace zentrova::model
