// A user's road through the Settings and Deploy panels in the real window, against the fake
// platform: sign up, confirm, log in, generate an SSH key and paste what "copy" put on the
// clipboard, see the deployments of a repository linked to a platform project, log out, log in
// again and remove the account. The window runs on a display of the test's own, so the
// clipboard holds only what this program copied.

#include <gtest/gtest.h>

#include <fstream>

#include "linked_repository.hpp"
#include "varnu/desktop/clipboard.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "varnu/desktop/private_display.hpp"
#include "varnu/desktop/user_steps.hpp"
#include "workspace_fixture.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

const Credentials kUser{"road@example.com", "Road-pw-2024"};
constexpr const char* kRepository = "site";
constexpr const char* kDoneHash = "0123456789abcdef0123456789abcdef01234567";
constexpr const char* kStartedHash = "fedcba9876543210fedcba9876543210fedcba98";

// The deployment card whose number is `id`.
std::string deployment_card(std::int32_t id) {
  return "//*[@data-deployment][.//span[normalize-space()='#" + std::to_string(id) + "']]";
}

TEST(AccountKeyAndDeploymentsInTheWindow, SignUpCopyTheKeySeeDeploymentsLogOutAndRemove) {
  const auto display = PrivateDisplay::start();
  ASSERT_TRUE(display) << display.error();
  zentrova::test::PlatformSession session;
  const test::ScopedEnv no_system_git_config("GIT_CONFIG_NOSYSTEM", "1");
  const DesktopApp app(varnu_binary(),
                       [](const test::HermeticHome& home) { choose_environment(home, "Dev"); });

  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Settings"));
  ASSERT_TRUE(app.shows(button_named("Signup")));
  app.screenshot("desktop-settings-signed-out");
  ASSERT_NO_FATAL_FAILURE(sign_up_through_dialog(app, kUser, "desktop-signup"));
  ASSERT_TRUE(session.platform.has_account(kUser.email));

  // Before the e-mail is confirmed, the platform gives no token: the page stays signed out.
  ASSERT_NO_FATAL_FAILURE(submit_login_dialog(app, kUser));
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Settings"));
  EXPECT_TRUE(page_reaches(app, button_named("Login"), account_card(kUser.email)));

  // The user follows the link of the confirmation e-mail. The platform already holds a project
  // of theirs with two deployments, and its clone is in the workspace.
  session.platform.verify_account(kUser.email);
  const std::int32_t project =
      session.platform.add_project(kUser.email, kRepository, 1, "git/site");
  const std::int32_t done = session.platform.add_deployment(project, kDoneHash, 2);
  const std::int32_t started = session.platform.add_deployment(project, kStartedHash, 0);
  ASSERT_LT(done, started);
  ASSERT_NO_FATAL_FAILURE(add_linked_repository(app.app_data_dir() / kRepository, project));

  ASSERT_NO_FATAL_FAILURE(log_in_through_dialog(app, kUser, "desktop-login"));
  app.screenshot("desktop-settings-account");

  // The key row offers "Generate" until there is a key; a paste gives the public key's line.
  ASSERT_NO_FATAL_FAILURE(generate_ssh_key_in_settings(app));
  ASSERT_NO_FATAL_FAILURE(copy_ssh_key(app));
  app.screenshot("desktop-settings-key-copied");
  const auto pasted = clipboard_text();
  ASSERT_TRUE(pasted) << pasted.error();
  EXPECT_EQ(*pasted, read_file(app.app_data_dir() / ".ssh" / "id_ed25519.pub"));
  EXPECT_TRUE(pasted->starts_with("ssh-ed25519 ")) << *pasted;

  // The linked repository's deployments, newest first, each with its abbreviated commit and the
  // mark of its state.
  ASSERT_NO_FATAL_FAILURE(choose_repository(app, kRepository));
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Deploy"));
  EXPECT_TRUE(
      app.shows("//*[@data-panel='run-deploy']//*[@data-header][normalize-space()='site']"));
  // A check that failed shows "Error." instead of the list.
  ASSERT_TRUE(page_reaches(app, deployment_card(done),
                           "//*[@data-panel='run-deploy']//*[normalize-space()='Error.']"));
  EXPECT_EQ(app.run(R"JS(
    const numbers = document.evaluate("//*[@data-deployment]//span[starts-with(., '#')]", document,
                                      null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    return Array.from({ length: numbers.snapshotLength }, (_, i) => numbers.snapshotItem(i).textContent);
  )JS"),
            Json::array({"#" + std::to_string(started), "#" + std::to_string(done)}));
  EXPECT_TRUE(
      app.shows(deployment_card(started) +
                "[.//span[normalize-space()='fedcb###cba98']][.//*[@aria-label='Started']]"));
  EXPECT_TRUE(app.shows(deployment_card(done) +
                        "[.//span[normalize-space()='01234###34567']][.//*[@aria-label='Done']]"));
  app.screenshot("desktop-deploy-panel");

  // Signed out, the panel asks the user to log in; signed in again, the account can go.
  ASSERT_NO_FATAL_FAILURE(log_out(app, kUser.email));
  app.screenshot("desktop-settings-logged-out");
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Deploy"));
  EXPECT_TRUE(app.shows("//*[normalize-space()='Login to see your deployments.']"));
  EXPECT_FALSE(app.holds("//*[@data-deployment]"));
  app.screenshot("desktop-deploy-signed-out");
  ASSERT_NO_FATAL_FAILURE(log_in_through_dialog(app, kUser));
  ASSERT_NO_FATAL_FAILURE(remove_account(app, kUser.email, "desktop-remove-account"));
  EXPECT_FALSE(session.platform.has_account(kUser.email));

  EXPECT_EQ(app.log().find(kUser.password), std::string::npos) << "the password is in the log";
}

}  // namespace
}  // namespace varnu::desktop
