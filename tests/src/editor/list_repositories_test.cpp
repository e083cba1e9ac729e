/*
 * Builds throwaway workspaces on disk and checks what get_list_repositories reports for them. Each
 * test lays out folders and marker files with touch and make_folder, calls the command, then
 * compares the returned records or the captured log lines. A LogCapture has to exist before the
 * call whose lines it is to check.
 */
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "src/editor/commands.hpp"
#include "workspace_fixture.hpp"

namespace varnu::editor {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using zentrova::model::Runner;

// Opening the stream creates the file, or empties an existing one. The parent folder must already
// exist, since a failed open goes unreported here.
void touch(const fs::path& path) {
  std::ofstream(path) << "";
}

fs::path make_folder(const fs::path& folder, std::initializer_list<const char*> files) {
  fs::create_directories(folder);
  for (const char* file : files) touch(folder / file);
  return folder;
}

class ListRepositories : public ::testing::Test, public test::WorkspaceTest {};

TEST_F(ListRepositories, StoresAndKeysAloneListNothing) {
  const fs::path ws = make_workspace();
  touch(ws / ".setting.dat");
  touch(ws / ".account.dat");
  make_folder(ws / ".ssh", {"id_ed25519", "id_ed25519.pub"});
  LogCapture logs;
  EXPECT_TRUE(get_list_repositories().empty());
  EXPECT_TRUE(test::logged(logs, log::Level::Debug,
                           "varnu_lib::editor::command_get_list_repositories",
                           "Get list repositories."));
}

TEST_F(ListRepositories, ListsRecognisedRealFoldersWithTheirRecords) {
  const fs::path ws = make_workspace();
  const std::string ruby_name = "0000000a-0000-4000-8000-000000000000";
  make_folder(ws / ruby_name, {"Gemfile"});
  make_folder(ws / "linked-project" / ".zrv", {"config.toml"});
  touch(ws / "linked-project" / "Package.swift");
  make_folder(ws / "zrv-file", {".zrv", "package.json", "next.config.js"});
  make_folder(ws / "package-json-only", {"package.json"});
  make_folder(ws / "no-runner", {"README.md"});
  // The byte 0xFF never occurs in valid UTF-8, so this folder is expected to be left out despite
  // its Gemfile.
  make_folder(ws / "bad\xFFname", {"Gemfile"});
  touch(ws / "Gemfile");  // a file, not a folder
  // The target would qualify by its Gemfile, so its absence from the result shows that links are
  // not listed.
  const fs::path elsewhere = make_folder(home().home() / "elsewhere", {"Gemfile"});
  fs::create_directory_symlink(elsewhere, ws / "linked-elsewhere");

  auto repositories = get_list_repositories();
  // Sorting by name makes the indexes below independent of the order in which the command returns
  // the folders.
  std::sort(repositories.begin(), repositories.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  ASSERT_EQ(repositories.size(), 3u);
  // The expected "10" matches the leading group of the UUID name, 0000000a, read as hexadecimal.
  EXPECT_EQ(repositories[0],
            (git::Repository{false, "10", ruby_name, (ws / ruby_name).string(), Runner::Ruby}));
  EXPECT_EQ(repositories[1], (git::Repository{true, "linked-project", "linked-project",
                                              (ws / "linked-project").string(), Runner::Swift}));
  EXPECT_EQ(repositories[2].name, "zrv-file");
  // Here .zrv is a plain file, whereas linked-project has a .zrv folder holding config.toml and is
  // expected to be true.
  EXPECT_FALSE(repositories[2].is_zentrova_project);
  EXPECT_EQ(repositories[2].runner, Runner::NodeJs);
  EXPECT_TRUE(std::regex_match(repositories[2].short_name, std::regex("0|[1-9][0-9]{0,9}")));
}

TEST_F(ListRepositories, ANameThatIsNoUuidGetsANewNumberEachTime) {
  make_folder(make_workspace() / "my-app", {"Package.swift"});
  bool changed = false;
  // Two numbers may coincide by chance, so one differing pair in up to three tries is enough.
  for (int i = 0; i < 3 && !changed; ++i) {
    changed = get_list_repositories().at(0).short_name != get_list_repositories().at(0).short_name;
  }
  EXPECT_TRUE(changed);
}

TEST_F(ListRepositories, AMissingWorkspaceIsAnErrorLineAndAnEmptyList) {
  LogCapture logs;
  EXPECT_TRUE(get_list_repositories().empty());
  EXPECT_TRUE(test::logged(logs, log::Level::Error,
                           "varnu_lib::editor::command_get_list_repositories", "Cannot read dir."));
  // With both variables unset the failure comes earlier, at finding the data folder, and is
  // expected at Debug rather than Error.
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  EXPECT_TRUE(get_list_repositories().empty());
  EXPECT_TRUE(test::logged(logs, log::Level::Debug,
                           "varnu_lib::editor::command_get_list_repositories",
                           "Failed to get app_data_dir"));
}

}  // namespace
}  // namespace varnu::editor
