// The paints the benchmarks time, seen on their bare baseline window under Xvfb: the first
// screen of a new window, and one paint for each key typed into its <textarea>, with a caret that
// does not blink painting nothing between keys.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/bare_window_process.hpp"
#include "desktop/painted_frames.hpp"
#include "desktop/x_keys.hpp"
#include "first_screen.hpp"
#include "varnu/desktop/x11_windows.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/temp_dir.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using varnu::bench::BareWindowProcess;

// A virtual display of the test's own: the suites share one, where another test's window may
// cover the bare window (a covered window's paints make no damage) or take the keyboard.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{"Xvfb",         "-displayfd", "3",   "-screen", "0",
                                   "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int error = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    // Xvfb writes its display number once it takes connections.
    std::string number;
    char c = 0;
    while (error == 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_.emplace("DISPLAY", ":" + number);
  }
  ~PrivateDisplay() {
    display_.reset();
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

 private:
  pid_t pid_ = 0;
  std::optional<varnu::test::ScopedEnv> display_;
};

TEST(BareWindowPaints, TheFirstScreenIsSeenWhenTheWindowShowsItsPage) {
  const PrivateDisplay display;
  varnu::bench::FirstScreen screen;
  const double start = varnu::bench::epoch_ms();
  const BareWindowProcess window(VARNU_BARE_WINDOW, {});
  const auto shown = screen.wait(window.pid(), 60s);
  ASSERT_TRUE(shown.has_value());
  EXPECT_GT(*shown, start);
}

TEST(BareWindowPaints, EachKeyIsPaintedAndNothingPaintsBetweenKeys) {
  const PrivateDisplay display;
  const varnu::test::TempDir dir;
  std::ofstream(dir / "text.md") << "# A title\n\nA line of text.\n";
  varnu::bench::FirstScreen screen;
  const BareWindowProcess window(VARNU_BARE_WINDOW, {"--textarea", (dir / "text.md").string()});
  ASSERT_TRUE(screen.wait(window.pid(), 60s).has_value());
  // The bare window itself, whatever else the display may show.
  const auto shown = varnu::desktop::wait_for_window(window.pid(), 30s);
  ASSERT_TRUE(shown.has_value());
  varnu::bench::PaintedFrames painted(shown->id);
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
