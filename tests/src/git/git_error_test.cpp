#include "src/git/git_error.hpp"

#include <gtest/gtest.h>

namespace varnu::git {
namespace {

TEST(GitErrorDebug, NamesTheRecordAndQuotesTheMessage) {
  EXPECT_EQ(GitError{"Invalid runner"}.debug(), R"(GitError { message: "Invalid runner" })");
  EXPECT_EQ(GitError{"x\"y"}.debug(), R"(GitError { message: "x\"y" })");
}

}  // namespace
}  // namespace varnu::git
