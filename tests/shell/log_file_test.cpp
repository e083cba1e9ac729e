/*
 * Checks what LogFile::open does with a log already on disk and that append adds text exactly as
 * given. Tests that write use a temporary folder of their own and read the file back while the log
 * is still open, so append must not hold text back.
 */
#include "log/log_file.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "read_text.hpp"
#include "varnu/test/temp_dir.hpp"

namespace varnu::shell::log_plugin {
namespace {

namespace fs = std::filesystem;

TEST(LogFile, KeepsFilesUpToTheLimitAndStartsAnewAboveIt) {
  struct Case {
    std::uintmax_t size;
    bool kept;
  };
  // The limit is inclusive: 40'000 old bytes grow to 40'005 with "line\n", while 40'001 old bytes
  // are dropped and 5 remain.
  for (const Case c : {Case{0, true}, Case{39'999, true}, Case{40'000, true}, Case{40'001, false},
                       Case{100'000, false}}) {
    SCOPED_TRACE(c.size);
    varnu::test::TempDir dir;
    const fs::path file = dir / "Varnu.log";
    std::ofstream(file, std::ios::binary) << std::string(c.size, 'x');

    auto log = LogFile::open(dir.path(), "Varnu.log");
    ASSERT_TRUE(log.has_value()) << log.error();
    log->append("line\n");

    const std::string expected = (c.kept ? std::string(c.size, 'x') : std::string()) + "line\n";
    EXPECT_EQ(shell::test::read_text(file), expected);
  }
}

TEST(LogFile, CreatesTheFolderWithItsParents) {
  varnu::test::TempDir dir;
  const fs::path folder = dir / "state" / "com.example.App" / "logs";
  auto log = LogFile::open(folder, "Varnu.log");
  ASSERT_TRUE(log.has_value()) << log.error();
  log->append("first\n");
  EXPECT_EQ(shell::test::read_text(folder / "Varnu.log"), "first\n");
}

TEST(LogFile, TheFileIsNeverTrimmedWhileRunning) {
  varnu::test::TempDir dir;
  auto log = LogFile::open(dir.path(), "Varnu.log");
  ASSERT_TRUE(log.has_value());
  const std::string line(1000, 'y');
  // 50 appends of 1000 bytes pass the 40'000 byte limit, which therefore applies in open, not in
  // append.
  for (int i = 0; i < 50; ++i) log->append(line);
  EXPECT_EQ(fs::file_size(dir / "Varnu.log"), 50'000u);
}

TEST(LogFile, ReportsAFolderThatCannotBeCreated) {
  varnu::test::TempDir dir;
  // A regular file used as a parent folder makes the creation fail whatever permissions the test
  // runs with.
  std::ofstream(dir / "plain-file") << "not a folder";
  auto log = LogFile::open(dir / "plain-file" / "app" / "logs", "Varnu.log");
  ASSERT_FALSE(log.has_value());
  EXPECT_NE(log.error().find("cannot create the log folder"), std::string::npos) << log.error();
}

}  // namespace
}  // namespace varnu::shell::log_plugin
