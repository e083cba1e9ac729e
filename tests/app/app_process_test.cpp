#include <gtest/gtest.h>

#include <fstream>

#include "varnu/desktop/child_process.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "varnu/desktop/x11_windows.hpp"
#include "varnu/test/environment.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

class AppProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "needs an X display (./dev test gives one)";
  }

  std::unique_ptr<ChildProcess> start(std::map<std::string, std::optional<std::string>> env = {}) {
    return std::make_unique<ChildProcess>(ChildOptions{{varnu_binary().string()},
                                                       std::move(env),
                                                       home_.home() / "stdout",
                                                       home_.home() / "stderr"});
  }
  std::string stderr_text() const { return read_file(home_.home() / "stderr"); }
  fs::path log_file() const {
    return home_.state_home() / VARNU_TEST_IDENTIFIER / "logs" / "Varnu.log";
  }

  test::HermeticHome home_;
};

TEST_F(AppProcessTest, ShowsTheMainWindowLogsAndEndsWithZeroWhenTheWindowIsClosed) {
  fs::create_directories(log_file().parent_path());
  std::ofstream(log_file(), std::ios::binary) << std::string(40'000, 'x');

  auto app = start();
  const auto window = wait_for_window(app->pid(), seconds(60));
  ASSERT_TRUE(window.has_value()) << stderr_text();
  EXPECT_EQ(window->title, "Varnu");
  EXPECT_EQ(window->width, 800);
  EXPECT_EQ(window->height, 600);
  // The built-in icon: 32 x 32, the gradient's near-white top row, opaque.
  EXPECT_EQ(window->icon_width, 32u);
  EXPECT_EQ(window->icon_height, 32u);
  EXPECT_EQ(window->icon_top_left & 0xFFFFFFFFu, 0xFFFBFBFBu);

  ASSERT_TRUE(request_close(*window));
  const auto code = app->wait(seconds(30));
  ASSERT_TRUE(code.has_value()) << "the program did not end after its window closed";
  EXPECT_EQ(*code, 0) << stderr_text();

  // A log of exactly the limit is kept and appended to; the program's first record is the setup
  // hook's, on both outputs.
  const std::string log = read_file(log_file());
  ASSERT_GT(log.size(), 40'000u);
  EXPECT_EQ(log.substr(0, 40'000), std::string(40'000, 'x'));
  const std::string written = log.substr(40'000);
  EXPECT_TRUE(written.starts_with("[")) << written;
  EXPECT_NE(written.find("][varnu_lib][INFO] "), std::string::npos) << written;
  EXPECT_EQ(read_file(home_.home() / "stdout"), written);
  // The stores were saved on the way out.
  EXPECT_TRUE(fs::exists(home_.data_home() / VARNU_TEST_IDENTIFIER / ".setting.dat"));
}

TEST_F(AppProcessTest, EndsWith101WhenTheLogFolderCannotBeCreated) {
  std::ofstream(home_.home() / "not-a-folder") << "x";
  auto app = start({{"XDG_STATE_HOME", (home_.home() / "not-a-folder").string()}});
  const auto code = app->wait(seconds(60));
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 101);
  const std::string error = stderr_text();
  EXPECT_TRUE(
      error.starts_with("running the application failed: the plugin \"log\" failed to "
                        "start: cannot create the log folder "))
      << error;
  EXPECT_TRUE(error.ends_with("\n"));
}

TEST_F(AppProcessTest, EndsWith101WithoutADisplay) {
  auto app = start({{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  const auto code = app->wait(seconds(60));
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 101);
  EXPECT_EQ(stderr_text(),
            "running the application failed: cannot open a display for the window\n");
  EXPECT_FALSE(fs::exists(log_file()));
}

}  // namespace
}  // namespace varnu::desktop
