// A new user's whole road in the real window, with every part real: the fake platform on the Dev
// address, the fake Google, an OpenSSH server as the platform's git host and a display of the
// test's own. Sign up, Google sign-in that finds the account and asks for its password, a reset
// of the forgotten password through the e-mailed token, log in, generate the SSH key and paste
// it where the git host reads its keys, clone a project of the Projects tab over SSH, edit a file
// in the Explorer, deploy the commit, see it done in the Deploy panel, log out, and start again
// signed out. At the end no secret of the road may be in anything the program wrote down: its
// log folder (the page's log lines included) and its standard output and error.
//
// Every screen goes to tests/artifacts as road-*.png; the Deploy panel beside the edited file is
// also main-window.png, the picture of the main window that docs/ keeps for the README.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "google_consent.hpp"
#include "varnu/desktop/clipboard.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "varnu/desktop/private_display.hpp"
#include "varnu/desktop/user_steps.hpp"
#include "varnu/test/ssh_server.hpp"
#include "workspace_fixture.hpp"
#include "zentrova/network/http.hpp"
#include "zentrova/test/google_session.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

// The fake Google's profile has this address, so its sign-in finds the account.
const Credentials kUser{"dev@example.com", "First-pw-5521"};
constexpr const char* kNewPassword = "Second-pw-7734";
constexpr const char* kProject = "site";
constexpr const char* kPage = "<h1>Hello</h1>\n";
constexpr const char* kTyped = "<p>Edited in the window.</p>";

// A tab of the Git panel (its label is written twice, once hidden for the bold width).
const std::string kProjectsTab = "//*[@role='tab'][.//*[normalize-space()='Projects']]";

std::string project_card(const std::string& name) {
  return "//*[@aria-label='Projects']//button[normalize-space()='" + name + "']";
}

// The project's link file as the platform writes it into the repository it hosts.
std::string link_file(std::int32_t project) {
  return "name = \"site\"\n[project]\nid = " + std::to_string(project) +
         "\nname = \"site\"\nrunner = 0\ncreated_at = \"2024-05-01T10:30:00+02:00\"\n"
         "updated_at = \"2024-05-01T10:30:00+02:00\"\n";
}

// The lines of the Base64 body of an OpenSSH private key file.
std::vector<std::string> private_key_body(const fs::path& file) {
  std::vector<std::string> body;
  std::istringstream lines(read_file(file));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && !line.starts_with("-----")) body.push_back(line);
  }
  return body;
}

// Waits until the clone is in the workspace (the folder appears only once it is complete), or
// the Projects tab tells that it failed.
bool clone_arrives(const DesktopApp& app, const fs::path& folder) {
  const auto deadline = std::chrono::steady_clock::now() + DesktopApp::kPatience;
  while (!fs::exists(folder / ".git")) {
    if (app.holds("//*[normalize-space()='Failed to load repositories.']")) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// A text that must not be written down, by what it is.
struct Secret {
  std::string what;
  std::string text;
};

// Every secret of `secrets` found in one of `files`, as "<what> in <file>".
std::vector<std::string> secrets_in(const std::vector<fs::path>& files,
                                    const std::vector<Secret>& secrets) {
  std::vector<std::string> found;
  for (const auto& file : files) {
    const std::string text = read_file(file);
    for (const auto& secret : secrets) {
      if (text.find(secret.text) != std::string::npos) {
        found.push_back(secret.what + " in " + file.string());
      }
    }
  }
  return found;
}

std::vector<fs::path> files_under(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

// Whatever a stored key of the account store holds, read as the page reads it.
Json stored_account_value(const DesktopApp& app, const std::string& key) {
  const Outcome store = app.invoke("plugin:store|load", {{"path", ".account.dat"}});
  EXPECT_TRUE(store.ok) << store.value;
  const Outcome value = app.invoke("plugin:store|get", {{"rid", store.value}, {"key", key}});
  EXPECT_TRUE(value.ok) << value.value;
  return value.value;
}

class WholeRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto reason = test::SshServer::unavailable()) GTEST_SKIP() << *reason;
    display = PrivateDisplay::start();
    ASSERT_TRUE(display) << display.error();
    git_host = std::make_unique<test::SshServer>();
    host = std::make_unique<test::ScopedEnv>("VARNU_GIT_HOST", "127.0.0.1");
    host_key =
        std::make_unique<test::ScopedEnv>("VARNU_GIT_HOST_KEY", git_host->host_key_fingerprint());
    app = std::make_unique<DesktopApp>(
        varnu_binary(), [](const test::HermeticHome& home) { choose_environment(home, "Dev"); });
  }

  // The user agrees on Google's consent page and the browser follows the redirect to the
  // program's listener; the page then opens the dialog the account calls for. The sign-in's
  // secrets go to `secrets`.
  void sign_in_with_google(std::vector<Secret>& secrets) {
    GoogleConsent consent;
    ASSERT_NO_FATAL_FAILURE(agree_on_google_consent(*app, google.google, consent));
    secrets.push_back({"the Google code", consent.code});
    secrets.push_back({"the Google sign-in's state", consent.state});
  }

  // The Google tokens and the code verifier, as the program sent them to Google.
  std::vector<Secret> google_secrets() const {
    std::vector<Secret> secrets = {
        {"the Google client secret", google.google.options().client_secret}};
    for (const auto& request : google.google.requests()) {
      for (const auto& value : request.header_values("Authorization")) {
        secrets.push_back({"the Google access token", value.substr(value.find(' ') + 1)});
      }
      const Json body = Json::parse(request.body, nullptr, false);
      if (body.is_object() && body.contains("code_verifier")) {
        secrets.push_back({"the Google code verifier", body["code_verifier"]});
      }
    }
    return secrets;
  }

  // Every access token the program showed the platform.
  std::vector<Secret> platform_tokens() const {
    std::vector<Secret> secrets;
    for (const auto& request : platform.platform.platform_requests()) {
      for (const auto& value : request.header_values("Authorization")) {
        secrets.push_back({"an access token", value});
      }
    }
    return secrets;
  }

  std::expected<std::unique_ptr<PrivateDisplay>, std::string> display =
      std::unexpected("not started");
  std::unique_ptr<test::SshServer> git_host;
  zentrova::test::PlatformSession platform;
  zentrova::test::GoogleSession google;
  std::unique_ptr<test::ScopedEnv> host;
  std::unique_ptr<test::ScopedEnv> host_key;
  std::unique_ptr<DesktopApp> app;
};

TEST_F(WholeRoad, FromSignUpToADeployedEditAndBackSignedOut) {
  const test::ScopedEnv no_system_git_config("GIT_CONFIG_NOSYSTEM", "1");
  // The account's projects: an Astro site hosted on the git host, whose repository carries its
  // link file, and one more.
  const std::string repository =
      git_host->add_repository(kProject, {{"package.json", "{}\n"},
                                          {"astro.config.mjs", "export default {};\n"},
                                          {"index.html", kPage}});
  ASSERT_NO_FATAL_FAILURE(open_panel(*app, "Settings"));
  ASSERT_TRUE(app->shows(button_named("Signup")));
  app->screenshot("road-01-new-home");

  // Sign up; the user follows the link of the confirmation e-mail.
  ASSERT_NO_FATAL_FAILURE(sign_up_through_dialog(*app, kUser, "road-02-signup"));
  platform.platform.verify_account(kUser.email);
  const std::int32_t project = platform.platform.add_project(kUser.email, kProject, 0, repository);
  git_host->commit_on_main(kProject, ".zrv/config.toml", link_file(project));
  platform.platform.add_project(kUser.email, "shop", 1);

  // Google sign-in finds the account and asks for its password in the Login dialog, with the
  // Google address locked in. The user has forgotten it and asks for reset instructions.
  app->screenshot("road-03-before-google");  // also lets the page's event listener settle
  std::vector<Secret> secrets;
  ASSERT_NO_FATAL_FAILURE(sign_in_with_google(secrets));
  const std::string locked_email =
      dialog_field("Email") + "[@readonly][@value='" + kUser.email + "']";
  ASSERT_TRUE(page_reaches(*app, locked_email));
  app->screenshot("road-04-google-login");
  app->click(in_dialog(button_named("Reset password instructions")));
  ASSERT_NO_FATAL_FAILURE(wait_for_dialog(*app, "Set Your Password"));
  const auto reset_token = platform.platform.reset_token(kUser.email);
  ASSERT_TRUE(reset_token.has_value()) << "no reset instructions were sent";
  secrets.push_back({"the reset token", *reset_token});
  app->type(dialog_field("Token from email"), *reset_token);
  app->type(in_dialog("//input[@placeholder='Enter your password']"), kNewPassword);
  app->type(in_dialog("//input[@placeholder='Repeat your password']"), kNewPassword);
  app->screenshot("road-05-set-password");
  app->click(in_dialog(button_named("Set Password")));
  // The form comes back empty; the platform has used the token up.
  ASSERT_TRUE(page_reaches(*app, dialog_field("Token from email") + "[@value='']",
                           in_dialog("//p[normalize-space()='Error']")));
  EXPECT_EQ(platform.platform.reset_token(kUser.email), std::nullopt);
  app->click(in_dialog(button_named("Cancel")));

  // Log in with the new password: the account card shows the address.
  const Credentials renewed{kUser.email, kNewPassword};
  ASSERT_NO_FATAL_FAILURE(log_in_through_dialog(*app, renewed, "road-06-login"));
  app->screenshot("road-07-account");

  // The key, copied and pasted where the git host reads the keys it lets in.
  ASSERT_NO_FATAL_FAILURE(generate_ssh_key_in_settings(*app));
  ASSERT_NO_FATAL_FAILURE(copy_ssh_key(*app));
  app->screenshot("road-08-key-copied");
  const auto pasted = clipboard_text();
  ASSERT_TRUE(pasted) << pasted.error();
  ASSERT_EQ(*pasted, read_file(app->app_data_dir() / ".ssh" / "id_ed25519.pub"));
  git_host->authorize(*pasted);

  // The Projects tab lists the account's projects; a click clones one over SSH.
  ASSERT_NO_FATAL_FAILURE(open_panel(*app, "Git"));
  app->click(kProjectsTab);
  ASSERT_TRUE(page_reaches(*app, project_card(kProject)));
  EXPECT_TRUE(app->holds(project_card("shop")));
  app->screenshot("road-09-projects");
  const fs::path folder = app->app_data_dir() / kProject;
  app->click(project_card(kProject));
  ASSERT_TRUE(clone_arrives(*app, folder)) << app->log();
  ASSERT_TRUE(page_reaches(*app, project_card(kProject)));

  // The clone is a repository of the workspace, which the Git panel lists the next time it is
  // built; the Explorer opens it, and what the user types into a file is on disk.
  ASSERT_NO_FATAL_FAILURE(open_panel(*app, "Explorer"));
  ASSERT_NO_FATAL_FAILURE(choose_repository(*app, kProject));
  ASSERT_NO_FATAL_FAILURE(open_file_in_explorer(*app, {}, "index.html"));
  ASSERT_NO_FATAL_FAILURE(type_at_end_of_editor(*app, "<h1>Hello</h1>", kTyped));
  EXPECT_TRUE(file_comes_to_hold(folder / "index.html", std::string(kPage) + kTyped))
      << read_file(folder / "index.html");
  app->screenshot("road-10-editor");

  // The edit is committed with the test's own git and deployed through the bridge, as the page
  // offers no control for it.
  const std::string commit = test::commit_all(folder, "Edited in the window");
  const Json token = stored_account_value(*app, "access_token");
  ASSERT_TRUE(token.is_array() && token.size() == 2 && token[1] == true) << token;
  const Json signed_in = {{"env", "Dev"}, {"accessToken", token[0]}};
  const Outcome user = app->invoke("me", signed_in);
  ASSERT_TRUE(user.ok) << user.value;
  const Outcome projects = app->invoke("get_list_projects", signed_in);
  ASSERT_TRUE(projects.ok) << projects.value;
  Json deploy = signed_in;
  deploy["user"] = user.value;
  for (const auto& listed : projects.value) {
    if (listed["id"] == project) deploy["project"] = listed;
  }
  const Outcome deployed = app->invoke("deploy_project", deploy);
  ASSERT_TRUE(deployed.ok) << deployed.value << app->log();
  EXPECT_EQ(git_host->branch_commit(kProject), commit);

  // The Deploy panel shows the new deployment as done, with its abbreviated commit.
  ASSERT_NO_FATAL_FAILURE(open_panel(*app, "Deploy"));
  const std::string abbreviated = commit.substr(0, 5) + "###" + commit.substr(commit.size() - 5);
  ASSERT_TRUE(page_reaches(*app,
                           "//*[@data-deployment][.//span[normalize-space()='" + abbreviated +
                               "']][.//*[@aria-label='Done']]",
                           "//*[@data-panel='run-deploy']//*[normalize-space()='Error.']"));
  app->screenshot("road-11-deployed");
  app->screenshot("main-window");

  // Logged out, and still so after a restart.
  ASSERT_NO_FATAL_FAILURE(log_out(*app, kUser.email));
  app->screenshot("road-12-logged-out");
  app->quit();
  app->start();
  ASSERT_NO_FATAL_FAILURE(open_panel(*app, "Settings"));
  EXPECT_TRUE(page_reaches(*app, button_named("Login"), account_card(kUser.email)));
  EXPECT_EQ(stored_account_value(*app, "access_token")[1], false);
  app->screenshot("road-13-restarted");
  app->quit();

  // Nothing the program wrote down holds a secret of the road. The page's lines are there too.
  const std::string log = app->log();
  ASSERT_NE(log.find("Reset password button clicked"), std::string::npos) << log;
  ASSERT_NE(log.find("Logging in with email: " + kUser.email), std::string::npos) << log;
  for (const auto& more : {google_secrets(), platform_tokens()}) {
    secrets.insert(secrets.end(), more.begin(), more.end());
  }
  secrets.push_back({"the first password", kUser.password});
  secrets.push_back({"the new password", kNewPassword});
  secrets.push_back({"the platform's client secret", platform.platform.client_secret()});
  for (const auto& line : private_key_body(app->app_data_dir() / ".ssh" / "id_ed25519")) {
    secrets.push_back({"a line of the private key", line});
  }
  // Each kind of secret was there to be found.
  for (const std::string kind :
       {"the Google code", "the Google access token", "the Google code verifier", "an access token",
        "the reset token", "a line of the private key"}) {
    EXPECT_TRUE(std::ranges::any_of(
        secrets, [&](const Secret& secret) { return secret.what == kind && !secret.text.empty(); }))
        << "no " << kind;
  }
  // The driver that starts the program hands it its own standard output and error.
  const fs::path console = app->home().home() / "webdriver.log";
  ASSERT_NE(read_file(console).find("Logging in with email: " + kUser.email), std::string::npos)
      << "the program's standard output is not in " << console;
  std::vector<fs::path> written = files_under(app->log_file().parent_path());
  written.push_back(console);
  EXPECT_EQ(secrets_in(written, secrets), std::vector<std::string>{});
}

}  // namespace
}  // namespace varnu::desktop
