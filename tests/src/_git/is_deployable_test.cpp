// is_deployable through the dispatcher: true exactly for a repository with a remote named
// "zentrova", whatever its branch; a folder that is no repository is an error.

#include <gtest/gtest.h>

#include "src/app/dispatch_command.hpp"
#include "src/manifest/settings.hpp"
#include "varnu/test/log_capture.hpp"
#include "workspace_fixture.hpp"

namespace varnu::test {
namespace {

namespace fs = std::filesystem;
using shell::Json;

class IsDeployable : public ::testing::Test, public WorkspaceTest {
 protected:
  // The dispatcher's own result, whether it took the call, is checked apart from the command's
  // answer, so an error from the command still comes back to the test as an Answer with ok false.
  Answer check(const Json& repo) {
    Call call("is_deployable", {{"repo", repo}});
    EXPECT_TRUE(dispatch_command(app, call.invocation()));
    return call.wait();
  }

  static Json record(const std::string& name, const std::string& path) {
    return Json{{"is_zentrova_project", false},
                {"short_name", "10"},
                {"name", name},
                {"path", path},
                {"runner", 0}};
  }

  // A repository with one commit and the given remotes.
  fs::path make_repository(const std::string& name, const std::vector<std::string>& remotes) {
    const fs::path folder = make_workspace() / name;
    fs::create_directories(folder);
    run_program({"git", "init", "-q", "-b", "main", "."}, folder);
    // The identity is passed with -c so that the commit also works where git has no user
    // configured; --allow-empty gives HEAD a commit without needing a file.
    run_program({"git", "-c", "user.name=T", "-c", "user.email=t@example.invalid", "commit", "-q",
                 "--allow-empty", "-m", "one"},
                folder);
    for (const auto& remote : remotes) {
      // git only records this address and does not contact it, so the same one serves for each
      // remote.
      run_program({"git", "remote", "add", remote, "git@git.example.invalid:x.git"}, folder);
    }
    return folder;
  }

  FakeApp app{std::string(manifest::kIdentifier)};
};

TEST_F(IsDeployable, TrueExactlyForARemoteNamedZentrova) {
  struct Case {
    std::vector<std::string> remotes;
    bool deployable;
  };
  // "Zentrova" and "zentrova2" rule out a comparison that ignores case or looks only at the
  // beginning; "origin" beside "zentrova" shows that a further remote does no harm.
  const Case cases[] = {
      {{"zentrova"}, true}, {{"origin", "zentrova"}, true}, {{"origin"}, false},
      {{}, false},          {{"Zentrova"}, false},          {{"zentrova2"}, false},
  };
  int index = 0;
  for (const auto& c : cases) {
    // Each case gets a folder of its own, repo0 to repo5, because a shared one would keep the
    // remotes added by the case before.
    const std::string name = "repo" + std::to_string(index++);
    SCOPED_TRACE(name);
    const fs::path folder = make_repository(name, c.remotes);
    const Answer answer = check(record(name, folder.string()));
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, c.deployable);
  }
}

TEST_F(IsDeployable, TheBranchDoesNotMatterAndARelativePathIsInsideTheWorkspace) {
  const fs::path folder = make_repository("site", {"zentrova"});
  run_program({"git", "checkout", "-q", "-b", "feature"}, folder);
  EXPECT_EQ(check(record("site", folder.string())).value, true);
  // With a detached HEAD there is no current branch at all. The record then gives just "site",
  // which has to be resolved against the workspace to reach the same folder.
  run_program({"git", "checkout", "-q", "--detach"}, folder);
  EXPECT_EQ(check(record("site", "site")).value, true);
}

TEST_F(IsDeployable, WhatIsNoRepositoryCannotBeChecked) {
  const fs::path plain = make_workspace() / "plain";
  fs::create_directories(plain);
  // An existing folder without a repository and a path that does not exist give the same error.
  for (const std::string& path : {plain.string(), (workspace() / "missing").string()}) {
    SCOPED_TRACE(path);
    const Answer answer = check(record("x", path));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, Json({{"GitError", "Cannot construct git repo."}}));
  }
}

TEST_F(IsDeployable, LogsTheRecordAndRefusesOneThatDoesNotRead) {
  const fs::path folder = make_repository("site", {"zentrova"});
  // The capture has to exist before the call whose log line it is to hold.
  LogCapture logs;
  EXPECT_EQ(check(record("site", folder.string())).value, true);
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::project::command_is_deployable",
                     "Check if repo is deployable: Repository { is_zentrova_project: false, "
                     "short_name: \"10\", name: \"site\", path: \"" +
                         folder.string() + "\", runner: NodeJs }"));

  Json bad = record("site", folder.string());
  // 3 is the first number past the accepted 0 to 2, so the record fails while the arguments are
  // read, and the error is a plain string instead of a GitError object.
  bad["runner"] = 3;
  const Answer refused = check(bad);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value,
            "invalid args `repo` for command `is_deployable`: invalid value: 3, expected one of: "
            "0, 1, 2");
}

}  // namespace
}  // namespace varnu::test
