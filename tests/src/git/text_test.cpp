/*
 * Checks that invalid UTF-8 decodes to replacement characters and that a git error's debug form
 * escapes quotes.
 */
#include "src/git/text.hpp"

#include <gtest/gtest.h>

#include "src/git/git_error.hpp"

namespace varnu::git {
namespace {

TEST(Utf8, LossyDecodingReplacesEachBadByte) {
  EXPECT_EQ(lossy_utf8("ok"), "ok");
  EXPECT_EQ(lossy_utf8("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  // C3 opens a two-byte sequence; cut off by the end, it still gives one replacement.
  EXPECT_EQ(lossy_utf8("\xC3"), "\xEF\xBF\xBD");
}

TEST(GitErrorDebug, NamesTheRecordAndQuotesTheMessage) {
  EXPECT_EQ(GitError{"Invalid runner"}.debug(), R"(GitError { message: "Invalid runner" })");
  EXPECT_EQ(GitError{"x\"y"}.debug(), R"(GitError { message: "x\"y" })");
}

}  // namespace
}  // namespace varnu::git
