// The platform projects and the SSH key through the real window: what the Git, Deploy and
// Settings panels ask of the back end.
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "varnu/desktop/desktop_app.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

// A fresh home has no key, so the first get_setting answers null for ssh_key. After
// generate_ssh_key the same command must answer the public key's text under an unchanged id, since
// making a key must not replace the record.
TEST(KeysInTheWindow, GenerateThenTheSettingsShowTheKey) {
  DesktopApp app(varnu_binary());
  const Outcome before = app.invoke("get_setting");
  ASSERT_TRUE(before.ok) << before.value;
  EXPECT_EQ(before.value["ssh_key"], nullptr);

  const Outcome key = app.invoke("generate_ssh_key", {{"id", before.value["id"]}});
  ASSERT_TRUE(key.ok) << key.value;
  const fs::path private_key = app.app_data_dir() / ".ssh" / "id_ed25519";
  EXPECT_EQ(key.value["private_key_path"], private_key.string());
  struct stat status {};
  ASSERT_EQ(::stat(private_key.c_str(), &status), 0);
  // The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so a mode of
  // 0100600 gives 0600 and any extra bit fails. OpenSSH refuses a private key that others can
  // read.
  EXPECT_EQ(status.st_mode & 07777, 0600u);

  const Outcome after = app.invoke("get_setting");
  ASSERT_TRUE(after.ok) << after.value;
  EXPECT_EQ(after.value["ssh_key"], key.value["public_key_content"]);
  EXPECT_EQ(after.value["id"], before.value["id"]);
  EXPECT_NE(app.log().find("[varnu_lib::ssh::command_generate_ssh_key][DEBUG] Generating SSH key"),
            std::string::npos);
}

TEST(ProjectsInTheWindow, ProjectsTheLinkedRepositoryAndItsDeployments) {
  // Declared before the app and so destroyed after it: the fake platform outlives the program that
  // talks to it.
  zentrova::test::PlatformSession session;
  session.platform.add_account("dev@example.com", "pw");
  const std::string token = session.platform.sign_in("dev@example.com");
  const std::int32_t site = session.platform.add_project("dev@example.com", "site", 1, "git/site");
  session.platform.add_deployment(site, "c0ffee", 2);

  DesktopApp app(varnu_binary());
  const Json platform = {{"env", "Dev"}, {"accessToken", token}};

  Json args = platform;
  const Outcome projects = app.invoke("get_list_projects", args);
  ASSERT_TRUE(projects.ok) << projects.value;
  ASSERT_EQ(projects.value.size(), 1u);
  EXPECT_EQ(projects.value[0]["name"], "site");

  // A Ruby repository of the workspace linked to the platform's project.
  const fs::path folder = app.app_data_dir() / "site";
  fs::create_directories(folder / ".zrv");
  // The Gemfile gets the folder listed, and config.toml carries the id that add_project returned,
  // so the lookup by repository must lead to the same record.
  std::ofstream(folder / "Gemfile") << "source \"https://rubygems.org\"\n";
  std::ofstream(folder / ".zrv" / "config.toml")
      << "name = \"site\"\n[project]\nid = " << site
      << "\nname = \"site\"\nrunner = 1\ncreated_at = \"2024-05-01T10:30:00+02:00\"\n"
         "updated_at = \"2024-05-01T10:30:00+02:00\"\n";
  const Outcome repositories = app.invoke("get_list_repositories");
  ASSERT_TRUE(repositories.ok) << repositories.value;
  ASSERT_EQ(repositories.value.size(), 1u);
  EXPECT_EQ(repositories.value[0]["is_zentrova_project"], true);

  // The repository goes back exactly as the list gave it, beside the env and accessToken already
  // in args.
  args["repository"] = repositories.value[0];
  const Outcome linked = app.invoke("get_project_from_repo", args);
  ASSERT_TRUE(linked.ok) << linked.value;
  EXPECT_EQ(linked.value, projects.value[0]) << "the platform's record of the linked project";

  // Starting again from platform drops the repository argument of the call before.
  args = platform;
  args["projectId"] = linked.value["id"];
  const Outcome deployments = app.invoke("get_deployments", args);
  ASSERT_TRUE(deployments.ok) << deployments.value;
  ASSERT_EQ(deployments.value.size(), 1u);
  EXPECT_EQ(deployments.value[0]["commit_hash"], "c0ffee");
  EXPECT_EQ(deployments.value[0]["status"], 2);

  // Only the token changes and projectId stays valid, so the refusal is due to the token. The
  // promise rejects with an object here, not with a plain string.
  args["accessToken"] = "not a token";
  const Outcome refused = app.invoke("get_deployments", args);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value, Json({{"error_code", 100}, {"message", "Unauthorized access."}}));
}

}  // namespace
}  // namespace varnu::desktop
