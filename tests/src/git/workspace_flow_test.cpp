// The workspace commands as the page reaches them: through the dispatcher, with their argument
// keys and answer forms, on a fake application whose tasks run on plain threads.

#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "src/app/dispatch_command.hpp"
#include "src/manifest/settings.hpp"
#include "workspace_fixture.hpp"

namespace varnu {
namespace {

namespace fs = std::filesystem;
using shell::Json;

// Points the three template variables at local bare repositories, so creating a project needs no
// network, and sends commands through the dispatcher as a page would. SetUp has to run before the
// first dispatch, since the commands are meant to find the templates through the environment.
class WorkspaceFlow : public ::testing::Test, public test::WorkspaceTest {
 protected:
  void SetUp() override {
    const fs::path fixtures = home().home() / "fixtures";
    fs::create_directories(fixtures);
    test::make_bare_repository(fixtures / "node.git",
                               {{"package.json", "{}\n"}, {"astro.config.mjs", "export {}\n"}});
    test::make_bare_repository(fixtures / "ruby.git", {{"Gemfile", "source 'x'\n"}});
    test::make_bare_repository(fixtures / "swift.git", {{"Package.swift", "// swift\n"}});
    for (const auto& [variable, name] : {std::pair{"VARNU_TEMPLATE_URL_NODEJS", "node.git"},
                                         std::pair{"VARNU_TEMPLATE_URL_RUBY", "ruby.git"},
                                         std::pair{"VARNU_TEMPLATE_URL_SWIFT", "swift.git"}}) {
      // Held by pointer in a member, the overrides outlast SetUp and stay put when the vector
      // grows; they are undone when the fixture is destroyed.
      templates.push_back(
          std::make_unique<test::ScopedEnv>(variable, "file://" + (fixtures / name).string()));
    }
    node_url = "file://" + (fixtures / "node.git").string();
  }

  // Waits for the answer, because a command may finish on another thread. A command the dispatcher
  // does not accept fails the test here, under its own name.
  test::Answer dispatch(const std::string& command, Json args = Json::object()) {
    test::Call call(command, std::move(args));
    EXPECT_TRUE(dispatch_command(app, call.invocation())) << command;
    return call.wait();
  }

  std::vector<std::unique_ptr<test::ScopedEnv>> templates;
  std::string node_url;
  // Declared last, so it is destroyed first, while the environment overrides and the temporary
  // home are still in place.
  test::FakeApp app{std::string(manifest::kIdentifier)};
};

TEST_F(WorkspaceFlow, InitProjectForEachRunnerIsListedWithThatRunner) {
  // The workspace is not made beforehand, so the first init_project has to create it.
  for (int runner : {0, 1, 2}) {
    const auto answer = dispatch("init_project", {{"runner", runner}});
    EXPECT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, nullptr);
  }
  const auto listed = dispatch("get_list_repositories");
  ASSERT_TRUE(listed.ok);
  ASSERT_EQ(listed.value.size(), 3u);
  // The listing's order is not relied on, and a multiset, unlike a set, would still show a runner
  // that came up twice.
  std::multiset<int> runners;
  for (const auto& repository : listed.value) {
    runners.insert(repository.at("runner").get<int>());
    EXPECT_EQ(repository.at("is_zentrova_project"), false);
    EXPECT_EQ(repository.at("path"),
              (workspace() / repository.at("name").get<std::string>()).string());
    // 36 is the length of a hyphenated UUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(repository.at("name").get<std::string>().size(), 36u);
  }
  EXPECT_EQ(runners, (std::multiset<int>{0, 1, 2}));
}

TEST_F(WorkspaceFlow, CloneListOpenWriteAndReadBack) {
  make_workspace();
  const auto cloned = dispatch("git_clone", {{"repoUrl", node_url}});
  ASSERT_TRUE(cloned.ok) << cloned.value.dump();
  EXPECT_EQ(cloned.value, node_url);

  const auto listed = dispatch("get_list_repositories");
  ASSERT_EQ(listed.value.size(), 1u);
  const std::string path = listed.value[0].at("path");
  EXPECT_EQ(listed.value[0].at("runner"), 0);

  // The folder is asked for with a trailing slash, yet the entry paths below must hold a single
  // slash.
  const auto opened = dispatch("open_folder", {{"folderPath", path + "/"}});
  ASSERT_TRUE(opened.ok);
  // The answer is a string that itself holds JSON, so it is parsed a second time.
  const Json entries = Json::parse(opened.value.get<std::string>());
  EXPECT_NE(
      std::find(entries.begin(), entries.end(),
                Json{{"name", "package.json"}, {"kind", "file"}, {"path", path + "/package.json"}}),
      entries.end());

  // The file held "{}" from the template, so reading back the new content proves that it was
  // replaced.
  const auto written =
      dispatch("write_file", {{"filePath", path + "/package.json"}, {"content", "{\"a\":1}\n"}});
  EXPECT_EQ(written.value, "OK");
  const auto read = dispatch("get_file_content", {{"filePath", path + "/package.json"}});
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.value, "{\"a\":1}\n");
}

TEST_F(WorkspaceFlow, FailuresReachThePageInTheirForms) {
  std::ofstream(make_workspace() / ".setting.dat") << "{}";
  const auto unreadable =
      dispatch("get_file_content", {{"filePath", (workspace() / ".setting.dat").string()}});
  EXPECT_FALSE(unreadable.ok);
  // The file exists and is readable, so the refusal comes from its type.
  EXPECT_EQ(unreadable.value, "UnsupportedFileType");

  const auto outside = dispatch("open_folder", {{"folderPath", "/etc/"}});
  EXPECT_FALSE(outside.ok);
  EXPECT_TRUE(outside.value.is_string());

  // Nothing is expected to listen on port 1, so the connection fails at once. Only the start of
  // the message is compared, since the rest depends on the transport's wording.
  const auto failed = dispatch("git_clone", {{"repoUrl", "http://127.0.0.1:1/x.git"}});
  EXPECT_FALSE(failed.ok);
  ASSERT_TRUE(failed.value.is_object());
  EXPECT_TRUE(failed.value.at("GitError")
                  .get<std::string>()
                  .starts_with("GitError: Failed to fetch and checkout: "));

  // The runner is given by name here, whereas init_project takes a number. An unknown name comes
  // back as the git error's debug form inside the command's own message.
  const auto invalid = dispatch("git_init", {{"runner", "Go"}});
  EXPECT_EQ(invalid.value,
            (Json{{"GitError",
                   R"(Failed to initialize git repo: GitError { message: "Invalid runner" })"}}));

  const auto created = dispatch("git_init", {{"runner", "Swift"}});
  EXPECT_TRUE(created.ok);
  EXPECT_TRUE(fs::is_regular_file(fs::path(created.value.get<std::string>()) / "Package.swift"));
  // The answer is OK although the file outside the workspace is left alone, so the page cannot
  // tell from the answer whether anything was removed.
  EXPECT_EQ(dispatch("remove_file", {{"filePath", "/etc/hostname"}}).value, "OK");
  EXPECT_TRUE(fs::exists("/etc/hostname"));
}

TEST_F(WorkspaceFlow, WithoutAHomeTheWorkspaceCommandsSayWhy) {
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  // These failures are plain strings, not objects with a GitError key as for a failed clone.
  EXPECT_EQ(dispatch("git_clone", {{"repoUrl", node_url}}).value, "FailedToGetAppDataDir");
  EXPECT_EQ(dispatch("init_project", {{"runner", 1}}).value, "FailedToGetAppDataDir");
  EXPECT_EQ(dispatch("ssh_clone", {{"repoUrl", node_url}}).value, "FailedToGetAppDataDir");
  EXPECT_EQ(dispatch("create_project").value, "ERROR");
  // The listing reports no error at all: without a workspace it is simply empty.
  EXPECT_EQ(dispatch("get_list_repositories").value, Json::array());
}

}  // namespace
}  // namespace varnu
