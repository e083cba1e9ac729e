#pragma once
// Instants of the platform records: UTC to the nanosecond. An offset met while reading is applied
// and dropped. Two text forms are read (the lenient RFC 3339 form of users and projects, and the
// stricter pattern of deployments) and two are written (RFC 3339 in UTC ending in "Z", and the
// deployments' date, blank, time form without a zone).

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "zentrova/model/json_reader.hpp"

namespace zentrova::model {

struct DateTime {
  std::int64_t seconds = 0;       // since 1970-01-01T00:00:00Z
  std::uint32_t nanoseconds = 0;  // 0 to 999999999
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// The instant of a UTC calendar date and time of day.
DateTime make_date_time(std::int64_t year, unsigned month, unsigned day, unsigned hour = 0,
                        unsigned minute = 0, unsigned second = 0, std::uint32_t nanoseconds = 0);

// Date, "T", "t" or blank, time with any fraction, then "Z", "z", "UTC" in any case or an offset
// of hours and minutes with or without a colon; white space may stand between the parts and after
// the zone. The failure is the date-time parser's message ("premature end of input", ...).
std::expected<DateTime, std::string> parse_rfc3339(std::string_view text);

// Date, "T", time with an optional fraction, then "Z", "z" or an offset of two-digit hours with
// optional minutes, with or without a colon; nothing may follow.
std::expected<DateTime, std::string> parse_offset_date_time(std::string_view text);

// 2024-03-01T08:00:00.500Z: the fraction only when not zero, with 3, 6 or 9 digits.
std::string format_rfc3339(DateTime instant);
// 2024-03-01 08:00:00.500: the same, with a blank in place of "T" and no zone.
std::string format_blank_separated(DateTime instant);

// JSON readers: a string in the respective form; other values fail with the invalid-type text.
std::expected<DateTime, json::Error> read_rfc3339(const json::Value& value);
std::expected<DateTime, json::Error> read_offset_date_time(const json::Value& value);

}  // namespace zentrova::model
