// The paints the benchmarks time, seen on their bare baseline window under Xvfb: the first
// screen of a new window, and one paint for each key typed into its <textarea>, with a caret that
// does not blink painting nothing between keys.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/painted_frames.hpp"
#include "desktop/x_keys.hpp"
#include "first_screen.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/processes.hpp"
#include "varnu/test/temp_dir.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The bare window in a home whose GTK settings stop the caret's blinking; ended with every
// process it started.
class BareWindow {
 public:
  explicit BareWindow(std::vector<std::string> args) {
    fs::create_directories(home_.config_home() / "gtk-3.0");
    std::ofstream(home_.config_home() / "gtk-3.0" / "settings.ini")
        << "[Settings]\ngtk-cursor-blink = false\n";
    args.insert(args.begin(), VARNU_BARE_WINDOW);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  }
  ~BareWindow() {
    std::vector<pid_t> tree{pid_};
    for (std::size_t i = 0; i < tree.size(); ++i) {
      for (pid_t child : varnu::test::child_processes(tree[i])) tree.push_back(child);
    }
    for (pid_t member : tree) kill(member, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  BareWindow(const BareWindow&) = delete;
  BareWindow& operator=(const BareWindow&) = delete;

 private:
  varnu::test::HermeticHome home_;
  pid_t pid_ = 0;
};

TEST(BareWindowPaints, TheFirstScreenIsSeenWhenTheWindowShowsItsPage) {
  varnu::bench::FirstScreen screen;
  const double start = varnu::bench::epoch_ms();
  const BareWindow window({});
  const auto shown = screen.wait(60s);
  ASSERT_TRUE(shown.has_value());
  EXPECT_GT(*shown, start);
}

TEST(BareWindowPaints, EachKeyIsPaintedAndNothingPaintsBetweenKeys) {
  const varnu::test::TempDir dir;
  std::ofstream(dir / "text.md") << "# A title\n\nA line of text.\n";
  varnu::bench::FirstScreen screen;
  const BareWindow window({"--textarea", (dir / "text.md").string()});
  ASSERT_TRUE(screen.wait(60s).has_value());
  varnu::bench::PaintedFrames painted;
  varnu::bench::XKeys keys(painted.window());
  for (int key = 0; key < 3; ++key) {
    // A blinking caret repaints at least every 0.6 s; a still one leaves the window quiet for
    // longer than a whole blink.
    ASSERT_TRUE(painted.wait_quiet(1300ms, 5s)) << "the window paints with no input";
    const double sent = keys.type('x');
    EXPECT_TRUE(painted.first_after(sent, 30s).has_value()) << "no paint after key " << key;
  }
}

}  // namespace
