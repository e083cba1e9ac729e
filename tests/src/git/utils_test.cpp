/*
 * Checks the helpers that name, number, display and create project folders. The naming and display
 * tests are pure calls, while the folder tests run in a temporary home and also compare the log.
 * Those tests change the environment through scoped overrides, which have to be in place before
 * create_project_folder is called.
 */
#include "src/git/utils.hpp"

#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "workspace_fixture.hpp"

namespace varnu::git {
namespace {

using test::LogCapture;

TEST(NewFolderName, IsALowerCaseVersion4Uuid) {
  // The third group starts with the version digit 4, and the fourth with 8, 9, a or b, the variant
  // bits of a standard UUID.
  const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const std::string first = new_folder_name();
  const std::string second = new_folder_name();
  EXPECT_TRUE(std::regex_match(first, shape)) << first;
  EXPECT_TRUE(std::regex_match(second, shape)) << second;
  EXPECT_NE(first, second);
}

TEST(ShortNameFromId, ReadsTheFirstFieldOfEveryUuidForm) {
  // The first eight hex digits are read as one unsigned 32-bit number: 0000000A gives 10, 12345678
  // gives 305419896, and FFFFFFFF gives the largest value, 4294967295. Letter case, braces, the
  // urn prefix and absent hyphens do not change the result.
  const std::pair<std::string, std::string> cases[] = {
      {"0000000A-0000-4000-8000-000000000000", "10"},
      {"0000000a-0000-4000-8000-000000000000", "10"},
      {"{0000000a-0000-4000-8000-000000000000}", "10"},
      {"urn:uuid:0000000a-0000-4000-8000-000000000000", "10"},
      {"0000000a000040008000000000000000", "10"},
      {"0000000A000040008000000000000000", "10"},
      {"FFFFFFFF-0000-4000-8000-000000000000", "4294967295"},
      {"ffffffff000040008000000000000000", "4294967295"},
      {"00000000-0000-4000-8000-000000000000", "0"},
      {"12345678-9abc-def0-1234-56789abcdef0", "305419896"},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(short_name_from_id(name), number) << name;
}

TEST(ShortNameFromId, GivesARandomNumberForOtherNames) {
  // Each name misses an accepted form by a small step, such as one character too many or a g among
  // the hex digits.
  const std::string not_uuids[] = {
      "my-app",
      "URN:UUID:0000000a-0000-4000-8000-000000000000",  // the prefix is lower case only
      "0000000a-0000-4000-8000-0000000000000",          // 37 characters
      "0000000a-0000-4000-8000-00000000000",            // 35 characters
      "0000000a-00004-000-8000-000000000000",           // hyphens misplaced
      "(0000000a-0000-4000-8000-000000000000)",
      "0000000g000040008000000000000000",
  };
  for (const auto& name : not_uuids) {
    // Two draws that agree three times running would mean the name was read as a UUID.
    bool differs = false;
    // The loop ends at the first pair that differs, so a chance match of two random numbers does
    // not fail the test.
    for (int i = 0; i < 3 && !differs; ++i)
      differs = short_name_from_id(name) != short_name_from_id(name);
    EXPECT_TRUE(differs) << name;
    const std::string number = short_name_from_id(name);
    // The pattern rules out leading zeros but would still let 9999999999 through, so the 32-bit
    // bound is checked separately.
    EXPECT_TRUE(std::regex_match(number, std::regex("0|[1-9][0-9]{0,9}"))) << number;
    EXPECT_LE(std::stoull(number), 4294967295ull);
  }
}

TEST(DisplayPath, ShowsBytesThatAreNotUtf8AsOneReplacementPerInvalidPart) {
  // C3 A9 is a complete character and stays as it is. FF can never occur in UTF-8 and becomes EF
  // BF BD, the replacement character.
  const std::pair<std::string, std::string> cases[] = {
      {"/data/caf\xC3\xA9", "/data/caf\xC3\xA9"},
      {"/data/a\xFF"
       "b",
       "/data/a\xEF\xBF\xBD"
       "b"},
      // A sequence cut short is one part, not one per byte.
      {"/data/\xE2\x82"
       "x",
       "/data/\xEF\xBF\xBD"
       "x"},
  };
  for (const auto& [path, shown] : cases) EXPECT_EQ(display_path(path), shown);
}

class CreateProjectFolder : public ::testing::Test, public test::WorkspaceTest {};

TEST_F(CreateProjectFolder, CreatesTheWorkspaceWithTheFolder) {
  LogCapture logs;
  // The workspace must be absent at first, or the test would not show that the call creates it as
  // well.
  ASSERT_FALSE(std::filesystem::exists(workspace()));
  auto first = create_project_folder(zentrova::model::Runner::Ruby);
  auto second = create_project_folder(zentrova::model::Runner::Swift);
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(*first, *second);
  EXPECT_EQ(first->parent_path(), workspace());
  EXPECT_TRUE(std::filesystem::is_directory(*first));
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::git::utils", "Create project: Ruby"));
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::git::utils",
                     "Directory created at " + first->string()));
}

TEST_F(CreateProjectFolder, ReportsTheSystemTextAtDebugLevel) {
  // A data home that runs through a regular file cannot hold folders (tests run as root, so
  // permissions would not stop them).
  std::ofstream(home().home() / "plain-file") << "x";
  test::ScopedEnv data("XDG_DATA_HOME", (home().home() / "plain-file").string());
  LogCapture logs;
  auto folder = create_project_folder(zentrova::model::Runner::NodeJs);
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), CommandError::failed_to_create_directory(
                                "Failed to create directory: Not a directory"));
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::git::utils",
                     "Failed to create directory: Not a directory"));
  // The failure goes back to the caller as a value, and nothing may be logged at error level on
  // the way.
  EXPECT_EQ(logs.all().find("[ERROR]"), std::string::npos) << logs.all();
}

TEST_F(CreateProjectFolder, WithoutAHomeTheWorkspaceIsUnknown) {
  // Both variables have to go, because by the XDG convention the data home falls back to a folder
  // under HOME.
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  LogCapture logs;
  auto folder = create_project_folder(zentrova::model::Runner::NodeJs);
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), CommandError::failed_to_get_app_data_dir());
  EXPECT_TRUE(
      logged(logs, log::Level::Debug, "varnu_lib::git::utils", "Failed to get app_data_dir"));
}

}  // namespace
}  // namespace varnu::git
