#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "varnu/desktop/desktop_app.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

// The user's default browser, as the desktop's MIME associations name it: a script that writes
// down the address it was asked to open.
void install_test_browser(const test::HermeticHome& home) {
  const fs::path script = home.home() / "browser.sh";
  // The address goes to "opened.part" first and is then renamed, so once "opened" exists it is
  // complete and a waiting test can't read half an address.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (home.home() / "opened").string()
                        << ".part\" && mv \"" << (home.home() / "opened").string() << ".part\" \""
                        << (home.home() / "opened").string() << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  fs::create_directories(home.data_home() / "applications");
  std::ofstream(home.data_home() / "applications" / "varnu-test-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << script.string()
      << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n";
  std::ofstream(home.config_home() / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=varnu-test-browser.desktop\n"
         "x-scheme-handler/http=varnu-test-browser.desktop\n";
}

TEST(DesktopServices, OpenUrlHandsTheAddressToTheUsersDefaultBrowser) {
  DesktopApp app(varnu_binary(), install_test_browser);
  const Outcome opened =
      app.invoke("plugin:opener|open_url", {{"url", "https://zentrova.com/?a=1&b=2"}});
  EXPECT_TRUE(opened.ok) << opened.value;

  const fs::path record = app.home().home() / "opened";
  // The command may answer before the browser script has run, so the test waits up to 200 × 50 ms,
  // or 10 seconds, for the file.
  for (int i = 0; i < 200 && !fs::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(read_file(record), "https://zentrova.com/?a=1&b=2");
}

TEST(DesktopServices, TheTitleBarsWindowRequestsReachTheWindow) {
  DesktopApp app(varnu_binary());
  for (const char* command :
       {"plugin:window|start_dragging", "plugin:window|internal_toggle_maximize"}) {
    const Outcome outcome = app.invoke(command);
    EXPECT_TRUE(outcome.ok) << command << ": " << outcome.value;
    EXPECT_EQ(outcome.value, nullptr) << command;
  }
  // The same command that succeeded above must fail when its label names a window other than the
  // page's own.
  const Outcome other = app.invoke("plugin:window|start_dragging", {{"label", "other"}});
  EXPECT_FALSE(other.ok);
}

TEST(DesktopServices, PageLogLinesReachTheLogWithTheirLocation) {
  DesktopApp app(varnu_binary());
  const Json sent = app.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    function reportFailure() {
      const location = new Error().stack.split("\n")[0];
      return window.__varnu.invoke("plugin:log|log",
                                   { level: 5, message: "Failed to load: \"x\"", location });
    }
    reportFailure().then(() => done(new Error().stack.split("\n")[0]), (e) => done({ e }));
  )JS");
  // If the log call is rejected, the script returns an object holding the error, so this check
  // stops the test and prints it.
  ASSERT_TRUE(sent.is_string()) << sent;
  const std::string log = app.log();
  // WebKit writes a stack frame as the function name, "@" and the position. The search ends at "@"
  // so that the test doesn't depend on the script's address or line.
  EXPECT_NE(log.find("][webview:reportFailure@"), std::string::npos) << log;
  EXPECT_NE(log.find("][ERROR] Failed to load: \"x\"\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace varnu::desktop
