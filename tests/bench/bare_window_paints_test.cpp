// The paints the benchmarks time, seen on their bare baseline window under Xvfb: the first
// screen of a new window, and one paint for each key typed into its <textarea>, with a caret that
// does not blink painting nothing between keys.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "desktop/bare_window_process.hpp"
#include "desktop/painted_frames.hpp"
#include "desktop/x_keys.hpp"
#include "first_screen.hpp"
#include "varnu/test/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using varnu::bench::BareWindowProcess;

TEST(BareWindowPaints, TheFirstScreenIsSeenWhenTheWindowShowsItsPage) {
  varnu::bench::FirstScreen screen;
  const double start = varnu::bench::epoch_ms();
  const BareWindowProcess window(VARNU_BARE_WINDOW, {});
  const auto shown = screen.wait(60s);
  ASSERT_TRUE(shown.has_value());
  EXPECT_GT(*shown, start);
}

TEST(BareWindowPaints, EachKeyIsPaintedAndNothingPaintsBetweenKeys) {
  const varnu::test::TempDir dir;
  std::ofstream(dir / "text.md") << "# A title\n\nA line of text.\n";
  varnu::bench::FirstScreen screen;
  const BareWindowProcess window(VARNU_BARE_WINDOW, {"--textarea", (dir / "text.md").string()});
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
