// The main road in the real window: a user clones a repository from a git host through the Clone
// dialog, finds it in the repository list, opens it in the Explorer, expands a folder, opens a
// file, types, and the typed text is on disk. The host is a loopback smart-HTTP server under a
// dotted name (the Clone dialog takes no IP address and no port), so the test needs root: it
// binds port 80 and gives its own programs a private /etc/hosts.

#include <unistd.h>

#include <gtest/gtest.h>

#include "varnu/desktop/desktop_app.hpp"
#include "varnu/desktop/host_alias.hpp"
#include "varnu/desktop/user_steps.hpp"
#include "varnu/test/git_http_server.hpp"
#include "workspace_fixture.hpp"

namespace varnu::desktop {
namespace {

constexpr const char* kHost = "git.varnu.test";
constexpr std::uint16_t kHttpPort = 80;

// A Ruby project (its Gemfile is what makes the workspace list it) with a folder and a file.
const std::map<std::string, std::string> kServedFiles = {
    {"Gemfile", "source \"https://rubygems.org\"\n"},
    {"README.md", "# Main road\n"},
    {"notes/today.txt", "Cloned over HTTP.\n"},
};
constexpr const char* kOpenedFile = "notes/today.txt";
constexpr const char* kTyped = "Typed in the real window.";

// The one repository folder in the workspace, once there is one.
std::optional<std::filesystem::path> cloned_folder(const DesktopApp& app) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(app.app_data_dir(), error)) {
    if (entry.is_directory() && std::filesystem::exists(entry.path() / ".git")) return entry.path();
  }
  return std::nullopt;
}

// "Clone", the URL, "Clone" in the dialog; then waits until the row is idle again (done) or the
// dialog came back with its failure message.
void clone_through_dialog(const DesktopApp& app, const std::string& url) {
  app.click(button_named("Clone"));
  app.type(in_dialog("//input[@placeholder='Enter the Git URL']"), url);
  app.click(in_dialog(button_named("Clone")));
  const std::string row_state = R"JS(
    const dialog = document.querySelector('[role=dialog]');
    if (dialog) return dialog.textContent.includes('Failed to clone repository.') ? 'failed' : 'open';
    const idle = [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Clone');
    return idle ? 'idle' : 'busy';
  )JS";
  ASSERT_TRUE(app.wait_until("return ['idle', 'failed'].includes((() => {" + row_state + "})());"))
      << "the clone did not finish";
  ASSERT_EQ(app.run(row_state), "idle") << app.log();
}

TEST(MainRoad, CloneListExploreAndEditInTheRealWindow) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root: it serves git on port 80 and mounts a private /etc/hosts";
  }
  auto host = LoopbackHostName::map(kHost);
  if (!host) GTEST_SKIP() << "cannot name " << kHost << " for this test: " << host.error();

  const test::ScopedEnv no_system_git_config("GIT_CONFIG_NOSYSTEM", "1");
  const test::TempDir served;
  // The served repository is made once the program's hermetic home is in place (HOME points
  // there), so no git setting of the machine's user takes part.
  const DesktopApp app(varnu_binary(), [&](const test::HermeticHome&) {
    test::make_bare_repository(served / "road.git", kServedFiles);
  });
  const test::GitHttpServer server(served.path(), "127.0.0.1", kHttpPort);
  ASSERT_TRUE(app.shows(button_named("New Project")));
  app.screenshot("desktop-frame");

  // Clone through the dialog; the list shows the clone the next time it is built.
  clone_through_dialog(app, std::string("http://") + kHost + "/road.git");
  EXPECT_GE(server.upload_packs(), 1) << "the clone did not fetch over smart HTTP";
  const auto cloned = cloned_folder(app);
  ASSERT_TRUE(cloned.has_value()) << "no repository folder in " << app.app_data_dir();
  const std::filesystem::path folder = cloned.value_or(std::filesystem::path());
  // A folder named by a UUID shows the UUID's first group.
  const std::string display_name = folder.filename().string().substr(0, 8);
  app.click(activity_item("Explorer"));
  app.click(activity_item("Git"));
  const std::string card = "//*[@aria-label='Repositories']/div[.//button[normalize-space()='" +
                           display_name + "'] and .//*[normalize-space()='Ruby']]";
  ASSERT_TRUE(app.shows(card)) << "no Ruby card for " << display_name;
  app.screenshot("desktop-git-panel");

  // Choosing the repository opens the Explorer; the folder lists its file on first expansion.
  app.click(card + "//button");
  ASSERT_NO_FATAL_FAILURE(open_file_in_explorer(app, {"notes"}, "today.txt"));
  app.screenshot("desktop-explorer");

  // Typing goes through the driver's keyboard into the editor; every change is saved.
  ASSERT_NO_FATAL_FAILURE(type_at_end_of_editor(app, "Cloned over HTTP.", kTyped));
  const auto opened = folder / kOpenedFile;
  const std::string expected = kServedFiles.at(kOpenedFile) + kTyped;
  EXPECT_TRUE(file_comes_to_hold(opened, expected))
      << "on disk: \"" << read_file(opened) << "\", expected \"" << expected << "\"";
  app.screenshot("desktop-editor");

  // Closed and opened again, the file reads back with the typed text.
  app.click("//*[@aria-label='Close today.txt']");
  app.click(activity_item("Explorer"));
  ASSERT_NO_FATAL_FAILURE(open_file_in_explorer(app, {"notes"}, "today.txt"));
  EXPECT_TRUE(app.wait_until(
      "const editor = document.querySelector('[data-view-for]:not([hidden]) .cm-content');"
      "return editor !== null && editor.textContent.endsWith(arguments[0]);",
      Json::array({kTyped})))
      << "the reopened file does not show the typed text";
}

}  // namespace
}  // namespace varnu::desktop
