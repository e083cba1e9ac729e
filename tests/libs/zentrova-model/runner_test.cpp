/*
 * Checks how a project folder is matched to a runner and how a runner is named, numbered and read
 * from JSON. Detection works on real temporary folders filled for each case, so the file system's
 * own handling of folders and links takes part. A folder that fits no runner gives the
 * UnsupportedRunner response. Reading goes through nlohmann values for the range checks and
 * through text for the reported place.
 */
#include "zentrova/model/runner.hpp"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "varnu/test/temp_dir.hpp"
#include "zentrova/test/log_capture.hpp"

namespace zentrova::model {
namespace {

struct FolderCase {
  std::string_view label;
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::optional<Runner> expected;
};

TEST(DetectRunner, RecognisesAFolderByItsDirectEntries) {
  // The cases fix the order of the rules: package.json with an astro.config. or next.config. entry
  // comes first, then Gemfile, then Package.swift. So package.json with a Gemfile alone is Ruby,
  // but adding next.config.js makes it NodeJs. Names are matched with their letter case, a bare
  // "next.config." is enough, and a folder counts as well as a file.
  const FolderCase cases[] = {
      {"astro site", {"package.json", "astro.config.mjs"}, {}, Runner::NodeJs},
      {"next site", {"package.json", "next.config.ts"}, {}, Runner::NodeJs},
      {"bare prefix", {"package.json", "next.config."}, {}, Runner::NodeJs},
      {"package.json alone", {"package.json"}, {}, std::nullopt},
      {"package.json and Gemfile", {"package.json", "Gemfile"}, {}, Runner::Ruby},
      {"next before Gemfile", {"package.json", "next.config.js", "Gemfile"}, {}, Runner::NodeJs},
      {"next without package.json", {"next.config.js"}, {}, std::nullopt},
      {"next and Package.swift", {"next.config.js", "Package.swift"}, {}, Runner::Swift},
      {"config folder counts", {"package.json"}, {"next.config.d"}, Runner::NodeJs},
      {"package.json as a folder", {"astro.config.mjs"}, {"package.json"}, Runner::NodeJs},
      {"capital N does not count", {"package.json", "Next.config.js"}, {}, std::nullopt},
      {"Gemfile before Package.swift", {"Gemfile", "Package.swift"}, {}, Runner::Ruby},
      {"letter case of marks", {"gemfile", "package.swift"}, {}, std::nullopt},
      {"mark in a sub-folder only", {"sub/Gemfile"}, {}, std::nullopt},
      {"empty folder", {}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    varnu::test::TempDir folder;
    // Folders are made before files, and missing parents are created below, so "sub/Gemfile" gets
    // its own sub-folder. The content "x" has no meaning, since the cases differ in names alone.
    for (const auto& name : c.folders) std::filesystem::create_directory(folder / name);
    for (const auto& name : c.files) {
      std::filesystem::create_directories((folder / name).parent_path());
      std::ofstream(folder / name) << "x";
    }
    auto runner = detect_runner(folder.path());
    if (c.expected) {
      EXPECT_EQ(runner, *c.expected);
    } else {
      EXPECT_EQ(runner, std::unexpected(
                            ErrorResponse{ErrorCode::UnsupportedRunner, "Unsupported runner."}));
    }
  }
}

TEST(DetectRunner, LinksAreFollowedAndAMissingFolderHasNoRunner) {
  varnu::test::TempDir folder;
  std::ofstream(folder / "real-gemfile") << "x";
  std::filesystem::create_symlink(folder / "real-gemfile", folder / "Gemfile");
  // This link points at nothing, and creating it needs no target. The scan has to get past it and
  // still report Ruby from the Gemfile link.
  std::filesystem::create_symlink(folder / "nowhere", folder / "Package.swift");
  EXPECT_EQ(detect_runner(folder.path()), Runner::Ruby);

  // Started after the first detection, so the log holds just the line from the missing folder.
  // That line uses the display text, not the message placed in the response.
  test::LogCapture log;
  EXPECT_FALSE(detect_runner(folder / "missing").has_value());
  EXPECT_EQ(log.messages(varnu::log::Level::Debug),
            std::vector<std::string>{"Language code: None, Runner not supported."});
}

TEST(Runner, ShowsItsNameAndTravelsAsItsNumber) {
  EXPECT_EQ(fmt::format("{}", Runner::NodeJs), "NodeJs");
  EXPECT_EQ(fmt::format("{}", Runner::Ruby), "Ruby");
  EXPECT_EQ(runner_name(Runner::Swift), "Swift");
  EXPECT_EQ(runner_number(Runner::Ruby), 1);
  EXPECT_EQ(runner_from_name("Swift"), Runner::Swift);
  EXPECT_EQ(runner_from_name("swift"), std::nullopt);
}

TEST(Runner, ReadsOnlyTheThreeNumbers) {
  struct Case {
    nlohmann::json value;
    std::expected<Runner, std::string> expected;
  };
  // 3, 7 and 255 fit a u8 and fail against the list of runners; 256 and -1 fail earlier, at the u8
  // range, with a different text. 1.0 is refused although it equals a valid number. These errors
  // have no place, because an nlohmann value carries none.
  const Case cases[] = {
      {0, Runner::NodeJs},
      {1, Runner::Ruby},
      {2, Runner::Swift},
      {3, std::unexpected("invalid value: 3, expected one of: 0, 1, 2")},
      {7, std::unexpected("invalid value: 7, expected one of: 0, 1, 2")},
      {255, std::unexpected("invalid value: 255, expected one of: 0, 1, 2")},
      {256, std::unexpected("invalid value: integer `256`, expected u8")},
      {-1, std::unexpected("invalid value: integer `-1`, expected u8")},
      {1.0, std::unexpected("invalid type: floating point `1.0`, expected u8")},
      {"Swift", std::unexpected("invalid type: string \"Swift\", expected u8")},
      {nullptr, std::unexpected("invalid type: null, expected u8")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runner_from_json(c.value), c.expected) << c.value.dump();
  }
}

TEST(Runner, ReadFromTextNamesThePlace) {
  auto read = json::read_text(
      "[\n 3]", [](const json::Value& value) { return read_runner(value.items.at(0)); });
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().display(),
            "invalid value: 3, expected one of: 0, 1, 2 at line 2 column 2");
}

}  // namespace
}  // namespace zentrova::model
