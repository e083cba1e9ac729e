#include "src/git/init.hpp"

#include <git2.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "src/editor/commands.hpp"
#include "src/git/commands.hpp"
#include "src/git/engine.hpp"
#include "workspace_fixture.hpp"

namespace varnu::git {
namespace {

using test::LogCapture;
using test::read_file;

struct RepositoryState {
  std::string head;  // the branch HEAD names
  std::size_t index_entries;
};

RepositoryState inspect(const std::filesystem::path& folder) {
  engine_init();
  git_repository* repository = nullptr;
  EXPECT_EQ(git_repository_open(&repository, folder.c_str()), 0) << engine_error_text();
  git_reference* head = nullptr;
  EXPECT_EQ(git_reference_lookup(&head, repository, "HEAD"), 0);
  git_index* index = nullptr;
  EXPECT_EQ(git_repository_index(&index, repository), 0);
  RepositoryState state{git_reference_symbolic_target(head), git_index_entrycount(index)};
  git_index_free(index);
  git_reference_free(head);
  git_repository_free(repository);
  return state;
}

class InitTest : public ::testing::Test, public test::WorkspaceTest {
 protected:
  void SetUp() override {
    // The engine keeps the configuration folders it found at start-up; point it at this home.
    engine_init();
    git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_GLOBAL, home().home().c_str());
    git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_XDG,
                     (home().config_home() / "git").c_str());
  }
};

TEST_F(InitTest, EachRunnerGetsItsStarterFile) {
  test::ScopedEnv gem_source("VARNU_GEM_SOURCE_URL", "https://gems.example.test");
  struct Case {
    std::string runner;
    std::string file;
    std::size_t size;
    std::string printed;
  };
  const Case cases[] = {
      {"NodeJs", "package.json", 497, "Created package.json\n"},
      {"Swift", "Package.swift", 932, "Created Package.swift\n"},
      {"Ruby", "Gemfile", 639 + std::string("https://gems.example.test").size(),
       "Created Gemfile\nAll package files created successfully!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runner);
    const auto folder = make_workspace() / c.runner;
    std::filesystem::create_directories(folder);
    testing::internal::CaptureStdout();
    auto done = init_repository(c.runner, folder);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done.has_value()) << done.error().message;
    EXPECT_EQ(*done, "Successfully initialized git repository at " + folder.string());
    EXPECT_EQ(printed, c.printed);
    const std::string content = read_file(folder / c.file);
    EXPECT_EQ(content.size(), c.size);
    EXPECT_TRUE(content.ends_with("\n" + std::string(12, ' ')));
    EXPECT_EQ(content.find('\r'), std::string::npos);
    const auto state = inspect(folder);
    EXPECT_EQ(state.head, "refs/heads/main");
    EXPECT_EQ(state.index_entries, 0u) << "the starter file stays untracked";
  }
  EXPECT_TRUE(read_file(workspace() / "Ruby" / "Gemfile")
                  .starts_with("source 'https://gems.example.test'\n\n            ruby '3.0.0'\n"));
  EXPECT_TRUE(read_file(workspace() / "NodeJs" / "package.json")
                  .starts_with("{\n              \"name\": \"my-project\",\n"));
}

TEST_F(InitTest, TheUsersDefaultBranchWins) {
  std::ofstream(home().home() / ".gitconfig") << "[init]\n\tdefaultBranch = trunk\n";
  const auto folder = make_workspace() / "p";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(init_repository("Swift", folder).has_value());
  EXPECT_EQ(inspect(folder).head, "refs/heads/trunk");
}

TEST_F(InitTest, GitInitAnswersTheNewFolder) {
  LogCapture logs;
  auto path = git_init("Ruby");
  ASSERT_TRUE(path.has_value());
  const std::filesystem::path folder(*path);
  EXPECT_EQ(folder.parent_path(), workspace());
  EXPECT_EQ(folder.filename().string().size(), 36u);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Gemfile"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / ".git"));
  const auto lines = messages(logs, "varnu_lib::git::command_git_init");
  const std::vector<std::string> expected = {"Git init with runner: Ruby",
                                             "Generated project_path: " + *path,
                                             "Directory created at " + *path};
  EXPECT_EQ(lines, expected);
}

TEST_F(InitTest, UnknownRunnerTextsLeaveAnEmptyFolder) {
  for (const std::string runner : {"nodejs", "Go", ""}) {
    LogCapture logs;
    auto path = git_init(runner);
    ASSERT_FALSE(path.has_value());
    const std::string text =
        R"(Failed to initialize git repo: GitError { message: "Invalid runner" })";
    EXPECT_EQ(path.error(), CommandError::git_error(text));
    EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::git::init", "Invalid runner"));
    EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::git::command_git_init", text));
  }
  std::size_t folders = 0;
  for (const auto& entry : std::filesystem::directory_iterator(workspace())) {
    ++folders;
    EXPECT_TRUE(std::filesystem::is_empty(entry.path()));
  }
  EXPECT_EQ(folders, 3u);
}

TEST_F(InitTest, StarterFileFailuresAreErrorLines) {
  // A folder where the starter file's name is taken by a folder cannot get the file.
  struct Case {
    std::string runner;
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"NodeJs", "package.json", "Failed to create project directory: Is a directory"},
      {"Swift", "Package.swift", "Failed to create Package.swift"},
      {"Ruby", "Gemfile", "Failed to create Gemfile: Is a directory"},
  };
  for (const auto& c : cases) {
    const auto folder = make_workspace() / ("blocked-" + c.runner);
    std::filesystem::create_directories(folder / c.file);
    LogCapture logs;
    auto done = init_repository(c.runner, folder);
    ASSERT_FALSE(done.has_value());
    EXPECT_EQ(done.error().message, c.message);
    EXPECT_TRUE(logged(logs, log::Level::Error, "varnu_lib::git::init", c.message));
    EXPECT_FALSE(std::filesystem::exists(folder / ".git"));
  }
}

TEST_F(InitTest, GitInitWithoutAWorkspaceLocation) {
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  LogCapture logs;
  EXPECT_EQ(git_init("NodeJs").error(), CommandError::failed_to_get_app_data_dir());
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::git::command_git_init",
                     "Failed to get app_data_dir"));
  EXPECT_EQ(editor::create_project(), "ERROR");
  EXPECT_TRUE(
      logged(logs, log::Level::Debug, "varnu_lib::editor::command", "Failed to get app_data_dir"));
}

TEST_F(InitTest, CreateProjectMakesANodeProjectOrAnswersError) {
  LogCapture logs;
  const std::string path = editor::create_project();
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(path) / "package.json"));
  EXPECT_EQ(std::filesystem::path(path).parent_path(), workspace());
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::editor::command",
                     "Project created successfully at " + path));
  EXPECT_EQ(messages(logs, "varnu_lib::editor::command").front(), "create_project called");

  std::filesystem::remove_all(workspace());
  std::ofstream(workspace()) << "a file where the workspace should be";
  EXPECT_EQ(editor::create_project(), "ERROR");
  EXPECT_EQ(git_init("Ruby").error(), CommandError::failed_to_create_directory(
                                          "Failed to create directory: Not a directory"));
}

}  // namespace
}  // namespace varnu::git
