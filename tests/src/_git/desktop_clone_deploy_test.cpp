// The road of a deployment in the real window: a project of the account's list on the fake
// platform is cloned over SSH from a real sshd, changed with the test's own git, and deployed
// through the bridge; the git host's main moves to the new commit and the platform records the
// deployment as done.

#include <fstream>

#include <gtest/gtest.h>

#include "src/manifest/settings.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "varnu/test/ssh_server.hpp"
#include "workspace_fixture.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/networking/project.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEmail = "dev@example.com";

TEST(DesktopCloneDeploy, AProjectClonedOverSshIsDeployedByPush) {
  if (auto reason = test::SshServer::unavailable()) GTEST_SKIP() << *reason;
  test::SshServer server;
  const std::string repository = server.add_repository("site", {{"package.json", "{}\n"}});
  zentrova::test::PlatformSession session;
  session.platform.add_account(kEmail, "pw");
  const std::string token = session.platform.sign_in(kEmail);
  const std::int32_t project_id = session.platform.add_project(kEmail, "site", 0, repository);
  const test::ScopedEnv host("VARNU_GIT_HOST", "127.0.0.1");
  const test::ScopedEnv host_key("VARNU_GIT_HOST_KEY", server.host_key_fingerprint());

  DesktopApp app(varnu_binary(), [&](const test::HermeticHome& home) {
    const fs::path workspace = home.data_home() / std::string(manifest::kIdentifier);
    server.authorize(test::make_ssh_key_pair(workspace / ".ssh"));
  });

  auto listed = zentrova::networking::crud_project_list(
      zentrova::network::Environment::Dev, zentrova::network::default_credentials(), token);
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 1u);
  const Json project = Json::parse(zentrova::model::project_to_json(listed->front()));

  const Outcome cloned = app.invoke("clone_project", {{"project", project}});
  ASSERT_TRUE(cloned.ok) << cloned.value;
  const fs::path folder = app.app_data_dir() / "site";
  EXPECT_EQ(test::program_output({"git", "remote"}, folder), "zentrova\n");
  EXPECT_EQ(app.invoke("is_deployable", {{"repo",
                                          {{"is_zentrova_project", false},
                                           {"short_name", "site"},
                                           {"name", "site"},
                                           {"path", folder.string()},
                                           {"runner", 0}}}})
                .value,
            true);

  std::ofstream(folder / "index.html") << "<h1>Deployed from the window</h1>\n";
  test::run_program({"git", "add", "-A"}, folder);
  test::run_program({"git", "-c", "user.name=Tester", "-c", "user.email=tester@example.invalid",
                     "commit", "-q", "-m", "first page"},
                    folder);
  std::string commit = test::program_output({"git", "rev-parse", "HEAD"}, folder);
  commit.pop_back();

  const Outcome deployed =
      app.invoke("deploy_project", {{"env", "Dev"},
                                    {"accessToken", token},
                                    {"project", project},
                                    {"user",
                                     {{"id", 1},
                                      {"email", kEmail},
                                      {"created_at", "2024-03-01T08:00:00Z"},
                                      {"updated_at", "2024-03-01T08:00:00Z"}}}});
  ASSERT_TRUE(deployed.ok) << deployed.value;
  EXPECT_EQ(deployed.value, nullptr);
  EXPECT_EQ(server.branch_commit("site"), commit);
  // The deployment is the first thing the fake made after the project.
  EXPECT_EQ(session.platform.deployment_status(project_id + 1), 2);
  EXPECT_NE(app.log().find("Will deploy site"), std::string::npos) << app.log();
}

}  // namespace
}  // namespace varnu::desktop
