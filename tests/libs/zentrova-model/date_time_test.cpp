/*
 * Checks two readers and two writers of date-times against instants held in UTC. Both readers
 * apply the offset in the text and give an instant or a short error string. parse_rfc3339 is
 * lenient about blanks and the separator but wants offset minutes; parse_offset_date_time insists
 * on a T but takes an offset of hours alone. Text from format_rfc3339 must read back to the same
 * instant, so that writer and parse_rfc3339 have to change together.
 */
#include "zentrova/model/date_time.hpp"

#include <gtest/gtest.h>

namespace zentrova::model {
namespace {

using Parse = std::expected<DateTime, std::string> (*)(std::string_view);

// The expected value has the readers' own return type, so a row holds either an instant or an
// error text and one comparison covers both.
struct ParseCase {
  std::string_view text;
  std::expected<DateTime, std::string> expected;
};

// The reader comes in as a function pointer, so both share this loop. A failed row is reported
// with its text and the remaining rows still run.
void expect_parses(Parse parse, std::initializer_list<ParseCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.expected) << c.text;
}

// Many rows below spell the time as 10:00: with +02:00 that is this instant, with Z it is the next
// one.
const DateTime kEight = make_date_time(2024, 3, 1, 8, 0, 0);
const DateTime kTen = make_date_time(2024, 3, 1, 10, 0, 0);

TEST(DateTime, Rfc3339ReadsLenientFormsAndAppliesTheOffset) {
  // A value that is well formed but impossible, such as hour 24 or 29 February in the non-leap
  // year 2023, is out of range; text of the wrong shape gets one of the other errors. A tenth
  // fraction digit is accepted and leaves the nanoseconds at 123456789.
  expect_parses(
      parse_rfc3339,
      {
          {"2024-03-01T10:00:00+02:00", kEight},
          {"2024-03-01T23:30:00-01:00", make_date_time(2024, 3, 2, 0, 30, 0)},
          {"2024-03-01 10:00:00Z", kTen},
          {"2024-03-01t10:00:00z", kTen},
          {"2024-03-01T10:00:00 UTC", kTen},
          {"2024-03-01T10:00:00 utc ", kTen},
          {"2024-03-01T10:00:00+0200", kEight},
          {" 2024-03-01 T 10:00:00 +02:00 ", kEight},
          {"2024-03-01T10:00:00.5+02:00", make_date_time(2024, 3, 1, 8, 0, 0, 500000000)},
          {"2024-03-01T10:00:00.1234567891Z", make_date_time(2024, 3, 1, 10, 0, 0, 123456789)},
          {"-0001-12-31T23:30:00Z", make_date_time(-1, 12, 31, 23, 30, 0)},
          {"+10000-01-01T00:00:00Z", make_date_time(10000, 1, 1)},
          {"2024-02-29T00:00:00Z", make_date_time(2024, 2, 29)},
          {"2024-03-01T10:00:00", std::unexpected("premature end of input")},
          {"2024-03-01T10:00:00+02", std::unexpected("premature end of input")},
          {"2024-03-01T10:00:00+02:00x", std::unexpected("trailing input")},
          {"2024-03-01X10:00:00Z", std::unexpected("input contains invalid characters")},
          {"2024-03-01T10:00:00+24:00", std::unexpected("input is out of range")},
          {"2023-02-29T00:00:00Z", std::unexpected("input is out of range")},
          {"2024-13-01T00:00:00Z", std::unexpected("input is out of range")},
          {"2024-03-01T24:00:00Z", std::unexpected("input is out of range")},
          {"", std::unexpected("premature end of input")},
          {"24-03-01T10:00:00Z", std::unexpected("input contains invalid characters")},
      });
}

TEST(DateTime, DeploymentPatternNeedsTAndAnOffsetWithOptionalMinutes) {
  // The offset +02, too short for parse_rfc3339, gives 08:00 here because absent minutes count as
  // zero. In return, the blank separator, the name UTC and a trailing blank are refused.
  expect_parses(
      parse_offset_date_time,
      {
          {"2024-03-01T10:00:00+02:00", kEight},
          {"2024-03-01T10:00:00+02", kEight},
          {"2024-03-01T10:00:00+0200", kEight},
          {"2024-03-01T10:00:00Z", kTen},
          {"2024-03-01T10:00:00z", kTen},
          {"2024-03-01T10:00:00.123456789Z", make_date_time(2024, 3, 1, 10, 0, 0, 123456789)},
          {"2024-03-01 10:00:00Z", std::unexpected("input contains invalid characters")},
          {"2024-03-01T10:00:00", std::unexpected("premature end of input")},
          {"2024-03-01T10:00:00 UTC", std::unexpected("input contains invalid characters")},
          {"2024-03-01T10:00:00Z ", std::unexpected("trailing input")},
      });
}

// An offset can carry a date at the edge of the years past them; the program writes instants in
// UTC, so such an instant could never be read back.
TEST(DateTime, OffsetsDoNotCarryAnInstantPastTheYearsThatRead) {
  // These are the outermost instants that can be read. The range has to be checked after the
  // offset is applied: the last instant written with -00:01 lies a minute later in UTC, in year
  // 262144, and fails, while 23:59:59 on that day with +01:00 moves back to 22:59:59 and passes.
  // At the lower end the signs work the other way round.
  const DateTime last = make_date_time(262143, 12, 31, 23, 59, 59, 999999999);
  const DateTime first = make_date_time(-262143, 1, 1);
  expect_parses(
      parse_rfc3339,
      {
          {"+262143-12-31T23:59:59.999999999Z", last},
          {"+262143-12-31T23:59:59.999999999-00:01", std::unexpected("input is out of range")},
          {"+262143-12-31T23:59:59+01:00", make_date_time(262143, 12, 31, 22, 59, 59)},
          {"-262143-01-01T00:00:00Z", first},
          {"-262143-01-01T00:00:00+00:01", std::unexpected("input is out of range")},
      });
  // With hours alone, -03 adds three hours to the last instant and +03 takes three from the first,
  // so both leave the range.
  expect_parses(
      parse_offset_date_time,
      {
          {"+262143-12-31T23:59:59.999999999-03", std::unexpected("input is out of range")},
          {"-262143-01-01T00:00:00+03", std::unexpected("input is out of range")},
      });
  // The signed six-digit years must also survive being written and read again.
  EXPECT_EQ(parse_rfc3339(format_rfc3339(last)), last);
  EXPECT_EQ(parse_rfc3339(format_rfc3339(first)), first);
}

TEST(DateTime, WritesUtcWithTheFewestFractionDigits) {
  struct Case {
    DateTime instant;
    std::string_view rfc3339;
    std::string_view blank_separated;
  };
  // The fraction has no digits, three, six or nine, whichever is the fewest that loses nothing:
  // 500000000 ns gives .500, 1000 ns gives .000001. The years -1 and 10000 are written with a
  // sign, the first padded to four digits. The 1969 row is one second before the Unix epoch, where
  // a count of seconds is negative.
  const Case cases[] = {
      {kEight, "2024-03-01T08:00:00Z", "2024-03-01 08:00:00"},
      {make_date_time(2024, 3, 1, 8, 0, 0, 500000000), "2024-03-01T08:00:00.500Z",
       "2024-03-01 08:00:00.500"},
      {make_date_time(2024, 3, 1, 8, 0, 0, 120000000), "2024-03-01T08:00:00.120Z",
       "2024-03-01 08:00:00.120"},
      {make_date_time(2024, 3, 1, 8, 0, 0, 1000), "2024-03-01T08:00:00.000001Z",
       "2024-03-01 08:00:00.000001"},
      {make_date_time(2024, 3, 1, 8, 0, 0, 123456789), "2024-03-01T08:00:00.123456789Z",
       "2024-03-01 08:00:00.123456789"},
      {make_date_time(-1, 12, 31, 23, 30, 0), "-0001-12-31T23:30:00Z", "-0001-12-31 23:30:00"},
      {make_date_time(10000, 1, 1), "+10000-01-01T00:00:00Z", "+10000-01-01 00:00:00"},
      {make_date_time(1969, 12, 31, 23, 59, 59), "1969-12-31T23:59:59Z", "1969-12-31 23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_rfc3339(c.instant), c.rfc3339);
    EXPECT_EQ(format_blank_separated(c.instant), c.blank_separated);
    // Only this form is read back: the blank-separated one carries no offset, and the readers
    // require one.
    EXPECT_EQ(parse_rfc3339(c.rfc3339), c.instant) << c.rfc3339;
  }
}

}  // namespace
}  // namespace zentrova::model
