// The road of a deployment in the real window: a project of the account's list on the fake
// platform is cloned over SSH from a real sshd, changed with the test's own git, and deployed
// through the bridge; the git host's main moves to the new commit and the platform records the
// deployment as done. A push that waits on a silent host leaves the page answering.

#include <fstream>

#include <gtest/gtest.h>

#include "src/manifest/settings.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "varnu/test/ssh_server.hpp"
#include "varnu/test/stalling_peer.hpp"
#include "workspace_fixture.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/networking/project.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEmail = "dev@example.com";

class DesktopCloneDeploy : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto reason = test::SshServer::unavailable()) GTEST_SKIP() << *reason;
    server = std::make_unique<test::SshServer>();
    const std::string repository = server->add_repository("site", {{"package.json", "{}\n"}});
    session = std::make_unique<zentrova::test::PlatformSession>();
    session->platform.add_account(kEmail, "pw");
    token = session->platform.sign_in(kEmail);
    project_id = session->platform.add_project(kEmail, "site", 0, repository);
    host = std::make_unique<test::ScopedEnv>("VARNU_GIT_HOST", "127.0.0.1");
    host_key =
        std::make_unique<test::ScopedEnv>("VARNU_GIT_HOST_KEY", server->host_key_fingerprint());
    app = std::make_unique<DesktopApp>(varnu_binary(), [&](const test::HermeticHome& home) {
      const fs::path workspace = home.data_home() / std::string(manifest::kIdentifier);
      server->authorize(test::make_ssh_key_pair(workspace / ".ssh"));
    });

    auto listed = zentrova::networking::crud_project_list(
        zentrova::network::Environment::Dev, zentrova::network::default_credentials(), token);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 1u);
    project = Json::parse(zentrova::model::project_to_json(listed->front()));

    const Outcome cloned = app->invoke("clone_project", {{"project", project}});
    ASSERT_TRUE(cloned.ok) << cloned.value;
    folder = app->app_data_dir() / "site";
  }

  // A new commit in the working copy, made with the test's own git; its id.
  std::string commit_page() const {
    std::ofstream(folder / "index.html") << "<h1>Deployed from the window</h1>\n";
    test::run_program({"git", "add", "-A"}, folder);
    test::run_program({"git", "-c", "user.name=Tester", "-c", "user.email=tester@example.invalid",
                       "commit", "-q", "-m", "first page"},
                      folder);
    std::string commit = test::program_output({"git", "rev-parse", "HEAD"}, folder);
    commit.pop_back();
    return commit;
  }

  Json deploy_args() const {
    return {{"env", "Dev"},
            {"accessToken", token},
            {"project", project},
            {"user",
             {{"id", 1},
              {"email", kEmail},
              {"created_at", "2024-03-01T08:00:00Z"},
              {"updated_at", "2024-03-01T08:00:00Z"}}}};
  }

  Json repository_record() const {
    return {{"is_zentrova_project", false},
            {"short_name", "site"},
            {"name", "site"},
            {"path", folder.string()},
            {"runner", 0}};
  }

  std::unique_ptr<test::SshServer> server;
  std::unique_ptr<zentrova::test::PlatformSession> session;
  std::unique_ptr<test::ScopedEnv> host;
  std::unique_ptr<test::ScopedEnv> host_key;
  std::unique_ptr<DesktopApp> app;
  std::string token;
  std::int32_t project_id = 0;
  Json project;
  fs::path folder;
};

TEST_F(DesktopCloneDeploy, AProjectClonedOverSshIsDeployedByPush) {
  EXPECT_EQ(test::program_output({"git", "remote"}, folder), "zentrova\n");
  EXPECT_EQ(app->invoke("is_deployable", {{"repo", repository_record()}}).value, true);
  const std::string commit = commit_page();

  const Outcome deployed = app->invoke("deploy_project", deploy_args());
  ASSERT_TRUE(deployed.ok) << deployed.value;
  EXPECT_EQ(deployed.value, nullptr);
  EXPECT_EQ(server->branch_commit("site"), commit);
  // The deployment is the first thing the fake made after the project.
  EXPECT_EQ(session->platform.deployment_status(project_id + 1), 2);
  EXPECT_NE(app->log().find("Will deploy site"), std::string::npos) << app->log();
}

TEST_F(DesktopCloneDeploy, APushWaitingOnASilentHostLeavesThePageAnswering) {
  const std::string commit = commit_page();
  test::StallingPeer silent(test::StallingPeer::Mode::Silent);
  test::run_program({"git", "remote", "set-url", "zentrova",
                     "ssh://git@127.0.0.1:" + std::to_string(silent.port()) + "/site.git"},
                    folder);
  app->run(R"JS(
    window.pendingDeploy = { done: false };
    window.__varnu.invoke("deploy_project", arguments[0]).then(
      (value) => { window.pendingDeploy = { done: true, ok: true, value }; },
      (error) => { window.pendingDeploy = { done: true, ok: false, value: error }; });
  )JS",
           Json::array({deploy_args()}));
  silent.wait_until_accepted(1);

  // The push waits on the host; the page's other calls are answered meanwhile.
  for (int call = 0; call < 8; ++call) {
    EXPECT_EQ(app->invoke("is_deployable", {{"repo", repository_record()}}).value, true);
  }
  EXPECT_EQ(app->run("return window.pendingDeploy.done;"), false);

  silent.release();
  ASSERT_TRUE(app->wait_until("return window.pendingDeploy.done;"));
  const Json outcome = app->run("return window.pendingDeploy;");
  EXPECT_EQ(outcome.at("ok"), false);
  const std::string text = outcome.at("value").at("GitError");
  EXPECT_TRUE(text.starts_with("Error { error_code: Cancel, message: \"Push failed: ")) << text;
  EXPECT_EQ(session->platform.deployment_status(project_id + 1), 1);
  EXPECT_NE(server->branch_commit("site"), commit);
}

}  // namespace
}  // namespace varnu::desktop
