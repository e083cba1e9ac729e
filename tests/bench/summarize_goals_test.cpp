// The benchmarks' closing line: how many goals the run met, and which it missed.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "varnu/test/program.hpp"
#include "varnu/test/temp_dir.hpp"

namespace {

std::string summary_of(const std::string& report) {
  const varnu::test::TempDir dir;
  std::ofstream(dir / "report") << report;
  const auto run = varnu::test::run_to_end(
      {"sh", "-c", std::string(VARNU_SUMMARIZE_GOALS) + " < report"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  return run.output;
}

TEST(SummarizeGoals, CountsTheRowsWithAGoalAndNamesTheMissedOnes) {
  struct Case {
    const char* report;
    const char* summary;
  };
  const Case cases[] = {
      {"", "0 of 0 goals met\n"},
      {"Script before the first paint: 300 KB of the page's 900 KB (33%)\n", "0 of 0 goals met\n"},
      {"Start-up: Varnu 900 ms, bare 800 ms, ratio 1.12x (goal <= 1.10x: MISSED)\n"
       "  where the engine's time goes: receiving 1.0 s\n"
       "Stripped executable: 9.12 MB (9120000 bytes) (goal <= 10 MB: met)\n"
       "Opening 9.1 MB JavaScript: click -> text painted 2400 ms (goal <= 1000 ms: MISSED)\n",
       "1 of 3 goals met; missed: Start-up; Opening 9.1 MB JavaScript\n"},
      // A figure that merely mentions a goal is no row with a goal.
      {"Typing: p95 30 ms (the goal met last week)\n", "0 of 0 goals met\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(summary_of(c.report), c.summary) << c.report;
}

}  // namespace
