#include "src/git/text.hpp"

#include <gtest/gtest.h>

#include "src/git/git_error.hpp"

namespace varnu::git {
namespace {

TEST(Utf8, AcceptsWellFormedAndRefusesIllFormed) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xC3\xA9", true},              // é
      {"\xF0\x9F\x98\x80", true},      // U+1F600
      {"\xEF\xBB\xBF", true},          // BOM is just a character
      {"\xC3", false},                 // truncated
      {"\xC0\xAF", false},             // overlong '/'
      {"\xE0\x80\xAF", false},         // overlong
      {"\xED\xA0\x80", false},         // surrogate
      {"\xF4\x90\x80\x80", false},     // above U+10FFFF
      {"\x89PNG\r\n\x1A\n", false},    // an image header
      {std::string("a\0b", 3), true},  // NUL is valid UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, LossyDecodingReplacesEachBadByte) {
  EXPECT_EQ(lossy_utf8("ok"), "ok");
  EXPECT_EQ(lossy_utf8("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(lossy_utf8("\xC3"), "\xEF\xBF\xBD");
}

TEST(DebugQuoted, EscapesLikeTheLogLinesShowTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {"Invalid runner", R"("Invalid runner")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir", R"("C:\\dir")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {std::string("nul\0", 4), R"("nul\0")"},
      {"bell\x07", R"("bell\u{7}")"},
      {"del\x7F", R"("del\u{7f}")"},
      {"\xC2\x85", R"("\u{85}")"},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(debug_quoted(text), quoted);
}

TEST(GitErrorDebug, NamesTheRecordAndQuotesTheMessage) {
  EXPECT_EQ(GitError{"Invalid runner"}.debug(), R"(GitError { message: "Invalid runner" })");
  EXPECT_EQ(GitError{"x\"y"}.debug(), R"(GitError { message: "x\"y" })");
}

}  // namespace
}  // namespace varnu::git
