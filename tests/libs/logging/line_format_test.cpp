#include "varnu/log/line_format.hpp"

#include <gtest/gtest.h>

#include "varnu/test/environment.hpp"

namespace varnu::log {
namespace {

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
  test::ScopedEnv tz("TZ", "Asia/Tokyo");
  tzset();
  const Record record{Level::Warn, "t", "m", utc(2026, 12, 31, 23, 59, 59)};
  EXPECT_EQ(format_line(record), "[2026-12-31][23:59:59][t][WARN] m\n");
}

TEST(Facade, DeliversRecordsToTheInstalledSinkOnly) {
  std::vector<std::string> lines;
  set_sink([&](const Record& r) {
    lines.push_back(std::string(r.target) + "|" + std::string(r.message));
  });
  info("a::b", "value {}", 42);
  set_sink(nullptr);
  info("a::b", "dropped");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "a::b|value 42");
}

}  // namespace
}  // namespace varnu::log
