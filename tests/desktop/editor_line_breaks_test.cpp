// Typing in a file keeps the line breaks it had: one key in a file of "\r\n" (or "\r") lines
// changes one line on disk, and git sees one line changed, not the whole file rewritten. A large
// file, whose later changes travel as the ranges they replaced, ends up the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "varnu/desktop/desktop_app.hpp"
#include "varnu/desktop/user_steps.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/program.hpp"
#include "workspace_fixture.hpp"

namespace varnu::desktop {
namespace {

constexpr const char* kRepository = "linebreaks";

struct Case {
  std::string file;
  std::string text;
  std::string typed;
  std::string saved;
};

// Lines of "\r\n", with characters of two and four bytes in UTF-8, longer than the page sends
// whole on every change.
std::string large_windows_text() {
  std::string text;
  for (int line = 0; line < 2500; ++line) {
    text += "line " + std::to_string(line) + " caf\xC3\xA9 \xF0\x9F\x98\x80 of a large file\r\n";
  }
  return text + "last";
}

const Case kCases[] = {
    {"windows.txt", "first line\r\nsecond line\r\nthird line", "!",
     "first line\r\nsecond line\r\nthird line!"},
    {"classic.txt", "first line\rsecond line", "?", "first line\rsecond line?"},
    // A file that mixes its breaks is written with the first kind it holds.
    {"mixed.txt", "one\r\ntwo\nthree", "+", "one\r\ntwo\r\nthree+"},
    {"large-windows.txt", large_windows_text(), "abc", large_windows_text() + "abc"},
};

TEST(EditorLineBreaks, OneKeyChangesOneLineOnDisk) {
  const test::ScopedEnv no_system_git_config("GIT_CONFIG_NOSYSTEM", "1");
  const DesktopApp app(varnu_binary());
  const std::filesystem::path repository = app.app_data_dir() / kRepository;
  std::filesystem::create_directories(repository);
  // The Gemfile makes the workspace list the folder as a Ruby project.
  std::ofstream(repository / "Gemfile", std::ios::binary) << "source \"https://rubygems.org\"\n";
  for (const Case& c : kCases) std::ofstream(repository / c.file, std::ios::binary) << c.text;
  test::run_program({"git", "init", "-q", "-b", "main", "."}, repository);
  test::commit_all(repository, "line breaks as the files had them");

  // The list shows the new folder the next time it is built.
  app.click(activity_item("Explorer"));
  ASSERT_NO_FATAL_FAILURE(choose_repository(app, kRepository));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    app.click(activity_item("Explorer"));
    ASSERT_NO_FATAL_FAILURE(open_file_in_explorer(app, {}, c.file));
    ASSERT_NO_FATAL_FAILURE(type_at_end_of_editor(app, c.text.substr(0, 3), c.typed));
    const auto file = repository / c.file;
    EXPECT_TRUE(file_comes_to_hold(file, c.saved))
        << "on disk: \"" << test::read_file(file) << "\"";
  }
  EXPECT_EQ(test::output_of({"git", "-C", repository.string(), "diff", "--numstat", "--",
                             "windows.txt", "large-windows.txt"}),
            "1\t1\tlarge-windows.txt\n1\t1\twindows.txt\n");
}

}  // namespace
}  // namespace varnu::desktop
