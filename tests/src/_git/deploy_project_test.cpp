// deploy_project through the dispatcher, with a real SSH server as the git host and the fake
// platform recording the deployment: what is pushed, what is recorded, and in which order.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "platform_git_fixture.hpp"
#include "src/_git/project_folder.hpp"
#include "transfer_limits_fixture.hpp"
#include "varnu/test/log_capture.hpp"
#include "varnu/test/rogue_git_host.hpp"
#include "zentrova/model/debug_text.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::test {
namespace {

namespace fs = std::filesystem;
using shell::Json;

constexpr const char* kEmail = "dev@example.com";

// Joins the git host of the base fixture to a fake platform that records requests. A test clones
// the project, commits to the working copy and deploys; then it compares the commit on the host
// with the requests the platform received, which shows whether the push and the record agree.
class DeployProject : public PlatformGitTest {
 protected:
  void SetUp() override {
    PlatformGitTest::SetUp();
    if (IsSkipped()) return;
    repository = server->add_repository("site", {{"package.json", "{}\n"}});
    session = std::make_unique<zentrova::test::PlatformSession>();
    session->platform.add_account(kEmail, "pw");
    token = session->platform.sign_in(kEmail);
    // The id is also the base from which the expected deployment ids are computed.
    project_id = session->platform.add_project(kEmail, "site", 0, repository);
    // The page hands back a project of the platform's list.
    const Answer listed = dispatch("get_list_projects", {{"env", "Dev"}, {"accessToken", token}});
    ASSERT_TRUE(listed.ok) << listed.value.dump();
    // Exactly one project, so that taking the first element below is sure to take this one.
    ASSERT_EQ(listed.value.size(), 1u);
    site = listed.value[0];
  }

  // A fresh working copy of the project, cloned by the program.
  fs::path clone_site() {
    // In tests that loop, this also replaces the copy of the round before, so branches and remotes
    // changed there do not carry over.
    const Answer cloned = dispatch("clone_project", {{"project", site}});
    EXPECT_TRUE(cloned.ok) << cloned.value.dump();
    // Forgets the requests made so far, so that platform_calls starts with the deployment.
    session->platform.clear_requests();
    return ws / "site";
  }

  Answer deploy(const Json& project_record) {
    return dispatch("deploy_project", {{"env", "Dev"},
                                       {"accessToken", token},
                                       {"project", project_record},
                                       {"user",
                                        {{"id", 1},
                                         {"email", kEmail},
                                         {"created_at", "2024-03-01T08:00:00Z"},
                                         {"updated_at", "2024-03-01T08:00:00Z"}}}});
  }
  Answer deploy() { return deploy(site); }

  // The method, path and body of every platform request since the clone.
  std::vector<std::string> platform_calls() const {
    std::vector<std::string> calls;
    for (const auto& request : session->platform.platform_requests()) {
      // One string for each request, so a single comparison covers the order, the address and the
      // exact body.
      calls.push_back(request.method + " " + request.path + " " + request.body);
    }
    return calls;
  }

  // Status 0 stands for a deployment that has started. The update that follows carries 2 when the
  // push went through and 1 when it failed.
  std::string created(const std::string& commit) const {
    return "POST /v1/projects/" + std::to_string(project_id) + "/deployment " +
           R"({"commit_hash":")" + commit + R"(","status":0})";
  }
  // The fake numbers everything from one counter, so the n-th deployment made after the
  // project has the project's id plus n.
  std::string updated(const std::string& commit, int status, int nth = 1) const {
    // With project id 7, for instance, the first deployment is 8 and the second 9. A test that
    // deploys several times in one session therefore passes its round as nth.
    return "PUT /v1/projects/" + std::to_string(project_id) + "/deployment/" +
           std::to_string(project_id + nth) + " " + R"({"commit_hash":")" + commit +
           R"(","status":)" + std::to_string(status) + "}";
  }

  // Created in SetUp after the skip check, so it stays null in a skipped test.
  std::unique_ptr<zentrova::test::PlatformSession> session;
  std::string repository;
  std::string token;
  std::int32_t project_id = 0;
  Json site;
};

TEST_F(DeployProject, PushesMainAndRecordsItStartedThenDone) {
  const fs::path folder = clone_site();
  // The host's text reaches a terminal; what could drive it (a title, a cleared screen) is shown.
  server->add_hook("site", "post-receive",
                   "echo 'Building site'\necho 'Deployed' >&2\n"
                   "printf 'Done\\033]0;owned\\007\\033[2J\\r\\n' >&2");
  const std::string commit = commit_file(folder, "index.html", "<h1>new</h1>\n");
  LogCapture logs;
  ::testing::internal::CaptureStdout();
  const Answer answer = deploy();
  const std::string printed = ::testing::internal::GetCapturedStdout();

  ASSERT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_EQ(answer.value, nullptr);
  EXPECT_EQ(server->branch_commit("site"), commit);
  // The deployment is recorded before the push and updated after it, both times with the commit
  // that was pushed.
  EXPECT_EQ(platform_calls(), (std::vector<std::string>{created(commit), updated(commit, 2)}));
  EXPECT_EQ(session->platform.deployment_status(project_id + 1), 2);
  EXPECT_NE(printed.find("Remote: Deployed\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Remote: Done\\u{1b}]0;owned\\u{7}\\u{1b}[2J\n"), std::string::npos)
      << printed;
  // No raw escape character may appear anywhere in the output, not just in the hook's lines.
  EXPECT_EQ(printed.find('\x1b'), std::string::npos);
  EXPECT_TRUE(
      logged(logs, log::Level::Debug, "varnu_lib::_git::desktop_deploy", "Will deploy site"));
}

TEST_F(DeployProject, AHookThatRefusesMarksTheDeploymentFailedWithItsReason) {
  const fs::path folder = clone_site();
  const std::string before = server->branch_commit("site");
  // A pre-receive hook that exits with an error makes git refuse the whole push, so the branch on
  // the host stays where it was.
  server->add_hook("site", "pre-receive", "echo 'deploys are paused' >&2\nexit 1");
  const std::string commit = commit_file(folder, "index.html", "x\n");
  ::testing::internal::CaptureStdout();
  const Answer answer = deploy();
  const std::string printed = ::testing::internal::GetCapturedStdout();

  // The answer carries the reason git reports for the ref; the hook's own words are just printed.
  EXPECT_EQ(answer.value, cancelled("pre-receive hook declined"));
  EXPECT_EQ(server->branch_commit("site"), before);
  EXPECT_EQ(platform_calls(), (std::vector<std::string>{created(commit), updated(commit, 1)}));
  EXPECT_EQ(session->platform.deployment_status(project_id + 1), 1);
  EXPECT_NE(printed.find("Remote: deploys are paused\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Deployment ref update failed: pre-receive hook declined. Marking "
                         "deployment as Failed.\n"),
            std::string::npos)
      << printed;
}

TEST_F(DeployProject, OnlyMainAndMasterAreDeployedAndTheCommitRecordedIsTheOnePushed) {
  struct Case {
    std::string label;
    std::vector<std::vector<std::string>> git;  // run in the working copy after a new commit
    bool deployed;
  };
  // "Main" shows that the comparison minds the case of letters. For the unborn branch, the copy
  // first moves to an orphan branch, since git does not delete the branch that is checked out.
  // Then main is deleted and HEAD pointed back at it: HEAD names main, but there is no commit to
  // deploy.
  const Case cases[] = {
      {"main", {}, true},
      {"master", {{"git", "checkout", "-q", "-b", "master"}}, true},
      {"Main", {{"git", "checkout", "-q", "-b", "Main"}}, false},
      {"feature", {{"git", "checkout", "-q", "-b", "feature"}}, false},
      {"detached", {{"git", "checkout", "-q", "--detach"}}, false},
      {"unborn main",
       {{"git", "checkout", "-q", "--orphan", "scratch"},
        {"git", "branch", "-q", "-D", "main"},
        {"git", "symbolic-ref", "HEAD", "refs/heads/main"}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = clone_site();
    const std::string before = server->branch_commit("site");
    // Committed before the branch commands run; the label in the content makes every round's file
    // differ.
    const std::string commit = commit_file(folder, "branch.txt", c.label + "\n");
    for (const auto& args : c.git) run_program(args, folder);
    const Answer answer = deploy();
    if (c.deployed) {
      ASSERT_TRUE(answer.ok) << answer.value.dump();
      EXPECT_EQ(server->branch_commit("site"), commit);
      ASSERT_EQ(platform_calls().size(), 2u);
      EXPECT_EQ(platform_calls()[0], created(commit));
    } else {
      EXPECT_EQ(answer.value, cancelled());
      EXPECT_EQ(server->branch_commit("site"), before);
      // The branch is checked before the platform is asked to record anything.
      EXPECT_TRUE(platform_calls().empty());
    }
  }
}

TEST_F(DeployProject, NothingIsPushedWhenTheDeploymentCannotBeRecorded) {
  const fs::path folder = clone_site();
  const std::string before = server->branch_commit("site");
  commit_file(folder, "index.html", "x\n");
  // Set after the clone, so that it affects the deployment alone. The failure to record has to
  // stop the run before the push, which the unchanged branch on the host confirms.
  session->platform.set_probe(zentrova::fake::ProbeMode::NotFound);
  const Answer answer = deploy();
  EXPECT_EQ(answer.value,
            Json({{"GitError",
                   "Error { error_code: NetworkError, message: \"No internet connection. Please "
                   "check your network settings and try again.\" }"}}));
  EXPECT_EQ(server->branch_commit("site"), before);
  EXPECT_TRUE(platform_calls().empty());
}

TEST_F(DeployProject, PushFailuresMarkTheDeploymentFailed) {
  struct Case {
    std::string label;
    std::function<void(const fs::path&)> arrange;
    std::string message_start;
    std::string message_end;
  };
  const Case cases[] = {
      {"no remote zentrova",
       [](const fs::path& folder) {
         run_program({"git", "remote", "rename", "zentrova", "origin"}, folder);
       },
       "Cannot find deployment remote: remote 'zentrova' does not exist",
       "; class=Config (7); code=NotFound (-3)"},
      // libgit2 refuses on its own side, so nothing on the host is overwritten.
      {"main moved on the host",
       [this](const fs::path&) { server->commit_on_main("site", "other.txt", "theirs\n"); },
       "Push failed: cannot push", "; class=Reference (4); code=NotFastForward (-11)"},
      {"a key the host refuses", [this](const fs::path&) { server->revoke_all(); },
       "Push failed: the git host refused the SSH key", "; class=Ssh (23); code=Auth (-16)"},
  };
  // Every round records one deployment in the same session, so the round's number is also the
  // deployment's number in the expected update.
  int nth = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ++nth;
    // Lets the key in again, so a case that revokes it does not spoil one that comes after it.
    server->authorize(key);
    const fs::path folder = clone_site();
    const std::string commit = commit_file(folder, "index.html", c.label + "\n");
    c.arrange(folder);
    // Read after arrange, because one case moves main on the host itself; the deployment must
    // leave that newer commit in place.
    const std::string host_main = server->branch_commit("site");
    const Answer answer = deploy();
    ASSERT_FALSE(answer.ok);
    const std::string text = answer.value.at("GitError");
    // The beginning and the end are compared, and the wording between them is left open.
    EXPECT_TRUE(text.starts_with("Error { error_code: Cancel, message: \"" + c.message_start))
        << text;
    EXPECT_TRUE(text.ends_with(c.message_end + "\" }")) << text;
    EXPECT_EQ(server->branch_commit("site"), host_main);
    EXPECT_EQ(platform_calls(),
              (std::vector<std::string>{created(commit), updated(commit, 1, nth)}));
    EXPECT_EQ(session->platform.deployment_status(project_id + nth), 1);
  }
}

// A host that says nothing, or that stops answering once it has the pack (its hook waits and
// sends no keepalive), ends the deployment: marked failed, the project free for the next one.
TEST_F(DeployProject, AHostThatStopsAnsweringFailsTheDeploymentAndFreesTheProject) {
  const ScopedTransferLimits limits(quick_transfer_limits());
  // The waiting hook reads a line from this pipe; the test writes it once the case is over.
  const std::string release = repository + ".git/release";
  ASSERT_EQ(::mkfifo(release.c_str(), 0666), 0);
  // The umask can take bits away from the mode given to mkfifo, so it is set again in full; the
  // hook must be able to open the pipe whichever user it runs as.
  ASSERT_EQ(::chmod(release.c_str(), 0666), 0);
  struct Case {
    std::string label;
    // Sets the host up for the working copy; answers what ends the case.
    std::function<std::function<void()>(const fs::path&)> arrange;
  };
  const Case cases[] = {
      {"a host that says nothing",
       [](const fs::path& folder) -> std::function<void()> {
         // Held by a shared pointer that the returned function captures: the host has to outlive
         // this function and stay up until the deployment has ended.
         auto silent = std::make_shared<RogueGitHost>(RogueGitHost::Mode::Silent);
         run_program({"git", "remote", "set-url", "zentrova",
                      "ssh://git@127.0.0.1:" + std::to_string(silent->port()) + "/site.git"},
                     folder);
         return [silent] {};
       }},
      {"a hook that waits",
       [&](const fs::path&) -> std::function<void()> {
         // Git would otherwise send keepalive packets while the hook runs. They count as traffic,
         // and the host would not seem silent.
         run_program(
             {"git", "config", "--file", repository + ".git/config", "receive.keepAlive", "0"}, ws);
         // The shell blocks on opening the pipe until a writer comes. The final exit 1 refuses the
         // push even after the hook is let go, so main on the host does not move late.
         server->add_hook("site", "pre-receive", "read line < '" + release + "'\nexit 1");
         return [&] {
           // Without O_NONBLOCK this would hang when no hook is reading. With it the open fails
           // instead, and there is nothing to release.
           const int pipe = ::open(release.c_str(), O_WRONLY | O_NONBLOCK);
           if (pipe >= 0) {
             (void)::write(pipe, "\n", 1);
             ::close(pipe);
           }
         };
       }},
  };
  int nth = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ++nth;
    const fs::path folder = clone_site();
    const std::string commit = commit_file(folder, "index.html", c.label + "\n");
    const std::string host_main = server->branch_commit("site");
    // Kept until the end of the round, which in the first case keeps the silent host running.
    const auto finish = c.arrange(folder);
    const Answer answer = deploy();
    finish();
    EXPECT_EQ(answer.value, cancelled("Push failed: the git host stopped answering: nothing "
                                      "came or went for 1 s; class=Net (12)"));
    EXPECT_EQ(server->branch_commit("site"), host_main);
    EXPECT_EQ(platform_calls(),
              (std::vector<std::string>{created(commit), updated(commit, 1, nth)}));
    EXPECT_EQ(session->platform.deployment_status(project_id + nth), 1);
    EXPECT_TRUE(platform_git::ProjectFolder::claim(ws, "site").has_value());
  }
}

TEST_F(DeployProject, AFailedUpdateAfterAGoodPushIsLoggedAndAnswersCancelled) {
  const fs::path folder = clone_site();
  const std::string commit = commit_file(folder, "index.html", "x\n");
  // Answers the update with a 500 and a body that is not JSON. The path holds the id the fake
  // gives to the first deployment.
  session->platform.script("PUT",
                           "/v1/projects/" + std::to_string(project_id) + "/deployment/" +
                               std::to_string(project_id + 1),
                           {500, {{"Content-Type", "text/html"}}, "<html>oops</html>"});
  LogCapture logs;
  const Answer answer = deploy();
  EXPECT_EQ(answer.value, cancelled());
  // The push is not taken back: the commit stays on the host, while the platform still shows the
  // deployment as started.
  EXPECT_EQ(server->branch_commit("site"), commit);
  EXPECT_EQ(session->platform.deployment_status(project_id + 1), 0);
  EXPECT_TRUE(logged(logs, log::Level::Error, "varnu_lib::_git::desktop_deploy",
                     "Update error: Error { error_code: ParseError, message: \"Parse error.\" }"));
}

TEST_F(DeployProject, RefusesNamesThatLeaveTheWorkspaceAndASecondRunOfTheSameProject) {
  clone_site();
  for (const std::string name : {"../site", "/abs", "..", ".ssh"}) {
    SCOPED_TRACE(name);
    // A copy of the real record in which just the name differs, so the refusal can come from
    // nothing else.
    Json other = site;
    other["name"] = name;
    EXPECT_EQ(deploy(other).value,
              cancelled("The project name " + zentrova::model::quoted_debug(name) +
                        " is not a folder name."));
  }
  {
    // The claim plays the part of another run and is released at the end of the block.
    auto running = platform_git::ProjectFolder::claim(ws, "site");
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(deploy().value, cancelled("Another clone or deployment of \"site\" is running."));
  }
  // Covers the bad names and the second run alike: they are refused before a deployment is
  // recorded.
  EXPECT_TRUE(platform_calls().empty());
}

TEST_F(DeployProject, ACallWithoutAUserIsRefusedByTheBridge) {
  clone_site();
  const Answer answer =
      dispatch("deploy_project", {{"env", "Dev"}, {"accessToken", token}, {"project", site}});
  EXPECT_FALSE(answer.ok);
  // The answer is a plain string and not a GitError object, because the arguments are checked
  // before the command itself runs.
  EXPECT_EQ(answer.value,
            "invalid args `user` for command `deploy_project`: command deploy_project missing "
            "required key user");
  EXPECT_TRUE(platform_calls().empty());
}

}  // namespace
}  // namespace varnu::test
