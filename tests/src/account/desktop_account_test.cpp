// Signing in and out through the real window against the fake platform: the token outlives a
// restart, logout takes it away even when the platform fails, and the log never shows the
// password or the token.

#include <fstream>

#include <gtest/gtest.h>

#include "varnu/desktop/desktop_app.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::desktop {
namespace {

const std::string kEmail = "desk@example.com";
const std::string kPassword = "Desk-pw-51";

Json read_json(const std::filesystem::path& file) {
  std::ifstream in(file);
  return Json::parse(in, nullptr, false);
}

// The token as the page reads it through its own store commands.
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
  DesktopApp app(varnu_binary());
  const auto store_file = app.app_data_dir() / ".account.dat";

  const Outcome login =
      app.invoke("login", {{"env", "Dev"}, {"username", kEmail}, {"password", kPassword}});
  ASSERT_TRUE(login.ok) << login.value;
  const std::string token = login.value["Ready"]["access_token"];
  EXPECT_EQ(token_the_page_reads(app), Json::array({token, true}));

  app.quit();
  EXPECT_EQ(read_json(store_file), Json({{"access_token", token}}));
  app.start();
  EXPECT_EQ(token_the_page_reads(app), Json::array({token, true}));
  const Outcome me = app.invoke("me", {{"env", "Dev"}, {"accessToken", token}});
  ASSERT_TRUE(me.ok) << me.value;
  EXPECT_EQ(me.value["email"], kEmail);

  session.platform.script("DELETE", "/v1/users/sign_out",
                          {500, {{"Content-Type", "text/html"}}, "<h1>down</h1>"});
  const Outcome logout = app.invoke("logout", {{"env", "Dev"}, {"accessToken", token}});
  EXPECT_TRUE(logout.ok) << logout.value;
  EXPECT_EQ(logout.value, nullptr);
  EXPECT_EQ(token_the_page_reads(app), Json::array({nullptr, false}));
  app.quit();
  EXPECT_EQ(read_json(store_file), Json::object());

  const std::string log = app.log();
  EXPECT_NE(log.find("[varnu_lib::account::command_login][DEBUG] Logged in successfully."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[varnu_lib::account::command_logout][ERROR] Error: Error { error_code: "
                     "Unauthorized, message: \"Unauthorized access.\" }"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[varnu_lib::store::remove_token][DEBUG] Access token is removed."),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(kPassword), std::string::npos) << "the password is in the log";
  EXPECT_EQ(log.find(token), std::string::npos) << "the token is in the log";
  EXPECT_EQ(log.find(session.platform.client_secret()), std::string::npos)
      << "the client secret is in the log";
}

}  // namespace
}  // namespace varnu::desktop
