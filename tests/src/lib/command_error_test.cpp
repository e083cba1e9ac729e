/*
 * Pins the JSON value and the display text that a CommandError gives. A table covers variants with
 * and without a text, and the tests after it take single errors to the edges: an empty text,
 * variants that carry none, characters JSON has to escape, and values that must differ. The errors
 * come from static constructors, and the tests share no state.
 */
#include "src/lib/command_error.hpp"

#include <gtest/gtest.h>

namespace varnu {
namespace {

struct Case {
  CommandError error;
  nlohmann::json json;
  std::string display;
};

TEST(CommandError, EachVariantHasItsJsonValueAndDisplayText) {
  // Doubled braces around a key and a text make nlohmann build an object with one member, while a
  // bare string stays a JSON string.
  const std::vector<Case> cases = {
      {CommandError::failed_to_get_app_data_dir(), "FailedToGetAppDataDir",
       "Failed to get app data directory"},
      {CommandError::failed_to_create_directory("Failed"),
       {{"FailedToCreateDirectory", "Failed"}},
       "Failed to create directory: Failed"},
      {CommandError::git_error("Cannot construct git repo."),
       {{"GitError", "Cannot construct git repo."}},
       "GitError: Cannot construct git repo."},
      {CommandError::invalid_runner(), "InvalidRunner", "Invalid runner"},
      {CommandError::ssh_error("Failed to write public key: x"),
       {{"SshError", "Failed to write public key: x"}},
       "SSH Error: Failed to write public key: x"},
      {CommandError::failed_to_get_store("Setting not found"),
       {{"FailedToGetStore", "Setting not found"}},
       "Failed to get store: Setting not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    EXPECT_EQ(c.error.to_json(), c.json);
    EXPECT_EQ(c.error.to_json().dump(), c.json.dump());
    EXPECT_EQ(c.error.display(), c.display);
  }
}

TEST(CommandError, EmptyTextStillGivesAOneMemberObject) {
  const auto error = CommandError::git_error("");
  EXPECT_EQ(error.to_json().dump(), R"({"GitError":""})");
  EXPECT_EQ(error.display(), "GitError: ");
}

TEST(CommandError, UnitVariantsNeverBecomeObjects) {
  EXPECT_EQ(CommandError::invalid_runner().to_json().dump(), R"("InvalidRunner")");
  EXPECT_EQ(CommandError::failed_to_get_app_data_dir().to_json().dump(),
            R"("FailedToGetAppDataDir")");
}

TEST(CommandError, SpecialCharactersSurviveTheJsonRoundTripAndStayRawInTheDisplay) {
  const std::string text = "say \"hi\"\\ \nnext line\ttab";
  const auto error = CommandError::ssh_error(text);
  // Parsing the dumped text undoes the escaping of the quotes, backslash, newline and tab, so the
  // comparison is with the raw text.
  const auto decoded = nlohmann::json::parse(error.to_json().dump());
  EXPECT_EQ(decoded.at("SshError").get<std::string>(), text);
  EXPECT_EQ(error.display(), "SSH Error: " + text);
  EXPECT_EQ(error.text(), text);  // converting left the value intact
}

TEST(CommandError, SameVariantWithDifferentTextsGivesDifferentValues) {
  EXPECT_NE(CommandError::git_error("a").to_json(), CommandError::git_error("b").to_json());
  // The same text under another variant still differs, because the key is part of the value.
  EXPECT_NE(CommandError::git_error("a").to_json(), CommandError::ssh_error("a").to_json());
}

}  // namespace
}  // namespace varnu
