// A user signs in and out in the real window against the fake platform: the token outlives a
// restart, logout takes it away even when the platform fails, and the log of the whole run never
// shows the password or the token.

#include <fstream>

#include <gtest/gtest.h>

#include "varnu/desktop/desktop_app.hpp"
#include "varnu/desktop/user_steps.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::desktop {
namespace {

const std::string kEmail = "desk@example.com";
const std::string kPassword = "Desk-pw-51";

Json read_json(const std::filesystem::path& file) {
  std::ifstream in(file);
  return Json::parse(in, nullptr, false);
}

// The token as the page reads it through its own store commands: [value, found].
Json token_the_page_reads(const DesktopApp& app) {
  return app.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    (async () => {
      const rid = await window.__varnu.invoke("plugin:store|load", { path: ".account.dat" });
      return await window.__varnu.invoke("plugin:store|get", { rid, key: "access_token" });
    })().then(done, (e) => done({ error: e }));
  )JS");
}

TEST(AccountInTheWindow, TheTokenOutlivesARestartAndLeavesWithLogoutWhateverThePlatformSays) {
  zentrova::test::PlatformSession session;
  session.platform.add_account(kEmail, kPassword);
  // The page talks to the platform of the environment the user chose before.
  DesktopApp app(varnu_binary(),
                 [](const test::HermeticHome& home) { choose_environment(home, "Dev"); });
  const auto store_file = app.app_data_dir() / ".account.dat";

  ASSERT_NO_FATAL_FAILURE(log_in_through_dialog(app, {kEmail, kPassword}));
  const Json stored = token_the_page_reads(app);
  ASSERT_TRUE(stored.is_array() && stored[0].is_string()) << stored;
  const std::string token = stored[0];

  app.quit();
  EXPECT_EQ(read_json(store_file), Json({{"access_token", token}}));
  app.start();
  ASSERT_NO_FATAL_FAILURE(open_panel(app, "Settings"));
  ASSERT_TRUE(app.shows(account_card(kEmail))) << "still signed in after the restart";

  session.platform.script("DELETE", "/v1/users/sign_out",
                          {500, {{"Content-Type", "text/html"}}, "<h1>down</h1>", false});
  ASSERT_NO_FATAL_FAILURE(log_out(app, kEmail));
  EXPECT_EQ(token_the_page_reads(app), Json::array({nullptr, false}));
  const auto sent = session.platform.platform_requests();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().path, "/v1/users/sign_out");
  EXPECT_EQ(sent.back().header_values("Authorization"), std::vector<std::string>{token});
  app.quit();
  EXPECT_EQ(read_json(store_file), Json::object());

  const std::string log = app.log();
  for (const char* line :
       {"[varnu_lib::store::store_token][DEBUG] Access token is stored.",
        "[varnu_lib::account::command_login][DEBUG] Logged in successfully.",
        "[varnu_lib::account::command_logout][ERROR] Error: Error { error_code: Unauthorized, "
        "message: \"Unauthorized access.\" }",
        "[varnu_lib::store::remove_token][DEBUG] Access token is removed."}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(log.find(kPassword), std::string::npos) << "the password is in the log";
  EXPECT_EQ(log.find(token), std::string::npos) << "the token is in the log";
  EXPECT_EQ(log.find(session.platform.client_secret()), std::string::npos)
      << "the client secret is in the log";
}

TEST(AccountInTheWindow, ATokenGivenJustBeforeTheSystemEndsTheProgramIsOnDisk) {
  zentrova::test::PlatformSession session;
  session.platform.add_account(kEmail, kPassword);
  DesktopApp app(varnu_binary());

  const Outcome login =
      app.invoke("login", {{"env", "Dev"}, {"username", kEmail}, {"password", kPassword}});
  ASSERT_TRUE(login.ok) << login.value;
  const Json token = login.value["Ready"]["access_token"];
  ASSERT_TRUE(token.is_string()) << login.value;
  // At once, well within the store's wait before it writes the file.
  app.terminate();
  EXPECT_EQ(read_json(app.app_data_dir() / ".account.dat"), Json({{"access_token", token}}));
}

}  // namespace
}  // namespace varnu::desktop
