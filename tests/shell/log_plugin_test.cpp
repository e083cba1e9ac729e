/*
 * Runs the log plugin inside an Application and checks the lines it writes for records from C++
 * and from the page. The fixture's start adds the plugin and starts it; after that, records arrive
 * through the log functions or the "plugin:log|log" command and end up in the file named by
 * log_file. Standard output is captured where records are written, both to compare it with the
 * file and to keep it out of the test report.
 */
#include "varnu/shell/log_plugin.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

#include "app_fixture.hpp"
#include "read_text.hpp"
#include "varnu/log/log.hpp"
#include "varnu/test/environment.hpp"

namespace varnu::shell {
namespace {

namespace fs = std::filesystem;

class LogPluginTest : public ::testing::Test {
 protected:
  fs::path log_file() const {
    return home_.state_home() / "com.example.VarnuTest" / "logs" / "Varnu.log";
  }
  // Called by the tests and not by a SetUp, so that a test can change TZ or XDG_STATE_HOME first.
  // Hands back the first error, from adding or from starting.
  std::expected<void, std::string> start() {
    if (auto added = app_.add_plugin(make_log_plugin()); !added) return added;
    return app_.start_plugins();
  }

  // Declared before app_, so it is built first and destroyed last, and the application never
  // outlives it.
  varnu::test::HermeticHome home_;
  Application app_{test::test_context(), nullptr};
};

TEST_F(LogPluginTest, WritesEachRecordAsOneUtcLineToStdoutAndTheFile) {
  varnu::test::ScopedEnv tz("TZ", "Asia/Tokyo");
  // Makes the C library take up the new TZ. Tokyo is nine hours ahead of UTC, so a line in local
  // time would show 05:00 for 20:00 UTC and fail below.
  tzset();
  ASSERT_TRUE(start().has_value());

  ::testing::internal::CaptureStdout();
  const std::time_t before = std::time(nullptr);
  log::warn("varnu_lib::setup::store", "No stored setting found. Will generate a new one.");
  log::trace("zentrova_network::network", "trace {}", 1);
  const std::time_t after = std::time(nullptr);
  const std::string out = ::testing::internal::GetCapturedStdout();

  const std::string file = test::read_text(log_file());
  EXPECT_EQ(out, file);
  std::smatch match;
  // regex_match has to cover the whole file, so the plugin may add no line of its own. \1 and \2
  // demand the date and time of the first line again in the second.
  const std::regex line_format(
      R"(\[(\d{4}-\d{2}-\d{2})\]\[(\d{2}:\d{2}:\d{2})\]\[varnu_lib::setup::store\]\[WARN\] )"
      R"(No stored setting found\. Will generate a new one\.\n)"
      R"(\[\1\]\[\2\]\[zentrova_network::network\]\[TRACE\] trace 1\n)");
  ASSERT_TRUE(std::regex_match(file, match, line_format)) << file;

  // The time fields are UTC, whatever the local zone says.
  auto utc = [](std::time_t t) {
    char text[32];
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return std::string(text);
  };
  const std::string written = match[1].str() + " " + match[2].str();
  // The clock may move on to the next second between the two readings, so either one is accepted.
  EXPECT_TRUE(written == utc(before) || written == utc(after)) << written;
}

TEST_F(LogPluginTest, PageLinesCarryTheWebviewTargetAndTheirLevel) {
  ASSERT_TRUE(start().has_value());
  ::testing::internal::CaptureStdout();
  struct Case {
    Json args;
    std::string expected_suffix;
  };
  // Levels 1 to 5 stand for TRACE, DEBUG, INFO, WARN and ERROR. A location follows "webview" after
  // a colon; a null or absent one leaves the bare target, and "file" and "line" are accepted but
  // not written.
  for (const Case& c : {
           Case{{{"level", 2},
                 {"message", "Loading repositories"},
                 {"location", "load@varnu://localhost/assets/index.js:3:14"}},
                "[webview:load@varnu://localhost/assets/index.js:3:14][DEBUG] Loading "
                "repositories\n"},
           Case{{{"level", 5}, {"message", "Failed: \"x\""}}, "[webview][ERROR] Failed: \"x\"\n"},
           Case{{{"level", 1}, {"message", "t"}, {"location", nullptr}}, "[webview][TRACE] t\n"},
           Case{{{"level", 3}, {"message", "i"}, {"file", "a.js"}, {"line", 3}},
                "[webview][INFO] i\n"},
           Case{{{"level", 4}, {"message", "w"}}, "[webview][WARN] w\n"},
       }) {
    auto answer = test::call(app_, "plugin:log|log", c.args);
    ASSERT_TRUE(answer && answer->ok) << c.args.dump();
    EXPECT_EQ(answer->value, nullptr);
    const std::string file = test::read_text(log_file());
    // The file grows with each case and its lines begin with a changing time, so only the end is
    // compared.
    EXPECT_TRUE(file.ends_with(c.expected_suffix)) << file;
  }
  (void)::testing::internal::GetCapturedStdout();
}

TEST_F(LogPluginTest, RejectsMalformedPageLines) {
  ASSERT_TRUE(start().has_value());
  struct Case {
    Json args;
    std::string error;
  };
  // 0 and 6 are the nearest values outside the range. A missing key has its own text, and a
  // refused call is still answered, with ok false.
  for (const Case& c : {
           Case{{{"level", 0}, {"message", "m"}},
                "invalid args `level` for command `log`: expected a number from 1 to 5"},
           Case{{{"level", 6}, {"message", "m"}},
                "invalid args `level` for command `log`: expected a number from 1 to 5"},
           Case{{{"message", "m"}},
                "invalid args `level` for command `log`: command log missing required key level"},
           Case{{{"level", 2}},
                "invalid args `message` for command `log`: command log missing required key "
                "message"},
       }) {
    auto answer = test::call(app_, "plugin:log|log", c.args);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->value, c.error);
  }
}

TEST_F(LogPluginTest, FailsToStartWhenTheLogFolderCannotBeCreated) {
  std::ofstream(home_.home() / "regular-file") << "x";
  // app_ already exists at this point, so the expected failure depends on the folder being looked
  // up during start, not when the application is built.
  varnu::test::ScopedEnv state("XDG_STATE_HOME", (home_.home() / "regular-file").string());
  auto started = start();
  ASSERT_FALSE(started.has_value());
  EXPECT_NE(
      started.error().find("the plugin \"log\" failed to start: cannot create the log folder"),
      std::string::npos)
      << started.error();
}

}  // namespace
}  // namespace varnu::shell
