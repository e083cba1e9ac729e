/*
 * Pins the exact text of a formatted log record and the delivery of records to a sink. Most tests
 * build a Record by hand with a fixed UTC instant and compare the whole line from format_line,
 * final newline included. The last test goes through info instead and looks at what reaches the
 * installed sink, which stays in place until it is replaced, so that test has to clear it.
 */
#include "varnu/log/line_format.hpp"

#include <gtest/gtest.h>

#include "varnu/test/environment.hpp"

namespace varnu::log {
namespace {

// Built on sys_days, so the fields are taken as UTC and no local zone enters. Nothing is
// validated: callers must pass a real date.
std::chrono::system_clock::time_point utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  using namespace std::chrono;
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(LineFormat, WritesBracketedUtcFieldsTargetAndLevel) {
  struct Case {
    Level level;
    std::string_view expected_level;
  };
  for (const Case& c :
       {Case{Level::Error, "ERROR"}, Case{Level::Warn, "WARN"}, Case{Level::Info, "INFO"},
        Case{Level::Debug, "DEBUG"}, Case{Level::Trace, "TRACE"}}) {
    const Record record{c.level, "varnu_lib::setup::store", "message text",
                        utc(2026, 1, 2, 9, 5, 1)};
    EXPECT_EQ(format_line(record),
              fmt::format("[2026-01-02][09:05:01][varnu_lib::setup::store][{}] "
                          "message text\n",
                          c.expected_level));
  }
}

TEST(LineFormat, IgnoresTheLocalTimeZone) {
  // Tokyo is nine hours ahead of UTC, so local time would show 08:59:59 on 1 January 2027: year,
  // month, day and hour would all differ.
  test::ScopedEnv tz("TZ", "Asia/Tokyo");
  // The C library may hold zone data from an earlier call; this makes it take up the changed TZ
  // before the line is formatted.
  tzset();
  const Record record{Level::Warn, "t", "m", utc(2026, 12, 31, 23, 59, 59)};
  EXPECT_EQ(format_line(record), "[2026-12-31][23:59:59][t][WARN] m\n");
}

// A message (or a target made from a page's caller location) may hold anything; whatever it holds,
// the record stays one line, so no text can pass itself off as a record of its own.
TEST(LineFormat, WritesEveryRecordOnOneLine) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  // The NUL case passes its length of 8, since a view made from the bare literal would end at the
  // NUL. C2 85 is the control U+0085 and is escaped; C2 A0 has the same lead byte but is U+00A0,
  // just past the C1 controls, and stays. A lead byte cut off at the end passes through unchanged.
  const Case cases[] = {
      {"plain text, caf\xC3\xA9 \"quoted\" back\\slash",
       "plain text, caf\xC3\xA9 \"quoted\" back\\slash"},
      {"ok\n[2026-01-02][09:05:01][varnu_lib][ERROR] forged",
       "ok\\n[2026-01-02][09:05:01][varnu_lib][ERROR] forged"},
      {"a\r\nb", "a\\r\\nb"},
      {"carriage\rreturn", "carriage\\rreturn"},
      {"tab\there", "tab\\there"},
      {std::string_view("nul\0byte", 8), "nul\\0byte"},
      {"escape \x1b[31mred", "escape \\u{1b}[31mred"},
      {"bell\a vertical\v feed\f delete\x7F", "bell\\u{7} vertical\\u{b} feed\\u{c} delete\\u{7f}"},
      {"next\xC2\x85line", "next\\u{85}line"},
      {"c1\xC2\x9B end", "c1\\u{9b} end"},
      {"line\xE2\x80\xA8separator \xE2\x80\xA9paragraph",
       "line\\u{2028}separator \\u{2029}paragraph"},
      {"not c1: \xC2\xA0 \xE2\x80\xA6", "not c1: \xC2\xA0 \xE2\x80\xA6"},
      {"cut \xC2", "cut \xC2"},
  };
  const auto at = utc(2026, 1, 2, 9, 5, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_line(Record{Level::Info, "t", c.text, at}),
              fmt::format("[2026-01-02][09:05:01][t][INFO] {}\n", c.shown));
    // The same text goes in as the target, so escaping the message alone would fail here.
    EXPECT_EQ(format_line(Record{Level::Debug, c.text, "m", at}),
              fmt::format("[2026-01-02][09:05:01][{}][DEBUG] m\n", c.shown));
  }
}

TEST(Facade, DeliversRecordsToTheInstalledSinkOnly) {
  std::vector<std::string> lines;
  set_sink([&](const Record& r) {
    lines.push_back(std::string(r.target) + "|" + std::string(r.message));
  });
  info("a::b", "value {}", 42);
  // The sink refers to the local vector, so it must be gone before this scope ends. The next call
  // must then leave the vector at one entry.
  set_sink(nullptr);
  info("a::b", "dropped");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "a::b|value 42");
}

}  // namespace
}  // namespace varnu::log
