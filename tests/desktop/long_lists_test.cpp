// Lists longer than the window, in the real window at its first size and at a smaller one: the
// Repos, Projects, Deployments and Explorer lists each scroll to an end where the last entry is
// wholly in sight and takes the click.
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "linked_repository.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "varnu/desktop/user_steps.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

const Credentials kUser{"lists@example.com", "Lists-pw-2024"};
// More entries than any of the sizes below shows at once.
constexpr int kCount = 40;

struct WindowSize {
  int width;
  int height;
};

std::string numbered(const char* prefix, int index) {
  return fmt::format("{}{:02}", prefix, index);
}

// Scrolls the list that holds the element to its end, then answers whether the element lies
// wholly inside the list's visible part and the window and is what a click at its centre hits,
// with that centre.
constexpr const char* kScrollToLast = R"JS(
  const [xpath, done] = arguments;
  const element = document.evaluate(xpath, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE,
                                    null).singleNodeValue;
  const scroller = element.closest('.rt-ScrollAreaViewport');
  scroller.scrollTop = scroller.scrollHeight;
  requestAnimationFrame(() => requestAnimationFrame(() => {
    const box = element.getBoundingClientRect();
    const visible = scroller.getBoundingClientRect();
    const x = Math.round(box.left + box.width / 2), y = Math.round(box.top + box.height / 2);
    const hit = document.elementFromPoint(x, y);
    done({inside_list: box.top >= visible.top && box.bottom <= visible.bottom + 0.5,
          inside_window: box.bottom <= window.innerHeight,
          hits_entry: hit !== null && element.contains(hit), x, y,
          bottom: box.bottom, list_bottom: visible.bottom, window_height: window.innerHeight});
  }));
)JS";

// The last entry that `xpath` selects (in document order), reached at the list's end and
// clicked with the pointer where it shows.
void click_last(const DesktopApp& app, const std::string& xpath) {
  const std::string last = "(" + xpath + ")[last()]";
  ASSERT_TRUE(app.shows(last)) << last;
  const Json seen = app.run_async(kScrollToLast, Json::array({last}));
  ASSERT_TRUE(seen["inside_list"] == true && seen["inside_window"] == true &&
              seen["hits_entry"] == true)
      << last << " is not in reach: " << seen.dump();
  const Json pointer = {
      {"type", "pointer"},
      {"id", "mouse"},
      {"parameters", {{"pointerType", "mouse"}}},
      {"actions",
       Json::array(
           {{{"type", "pointerMove"}, {"x", seen["x"]}, {"y", seen["y"]}, {"origin", "viewport"}},
            {{"type", "pointerDown"}, {"button", 0}},
            {{"type", "pointerUp"}, {"button", 0}}})}};
  const WebDriverReply clicked = app.session().perform_actions(Json::array({pointer}));
  ASSERT_TRUE(clicked.ok()) << clicked.value;
}

void resize(const DesktopApp& app, WindowSize size) {
  const WebDriverReply resized = app.session().set_window_size(size.width, size.height);
  ASSERT_TRUE(resized.ok()) << resized.value;
  ASSERT_TRUE(
      app.wait_until("return window.innerWidth === arguments[0] && "
                     "window.innerHeight === arguments[1];",
                     Json::array({size.width, size.height})))
      << "the page never took the window's size: "
      << app.run("return [window.innerWidth, window.innerHeight];").dump();
}

const std::string kRepositoryCards = "//*[@aria-label='Repositories']//button";
const std::string kProjectCards = "//*[@aria-label='Projects']//button";
const std::string kProjectsTab = "//*[@role='tab'][.//*[normalize-space()='Projects']]";
const std::string kReposTab = "//*[@role='tab'][.//*[normalize-space()='Repos']]";

TEST(LongListsInTheWindow, EveryListReachesItsLastEntry) {
  zentrova::test::PlatformSession session;
  const test::ScopedEnv no_system_git_config("GIT_CONFIG_NOSYSTEM", "1");
  session.platform.add_account(kUser.email, kUser.password);
  for (int index = 0; index < kCount; ++index) {
    session.platform.add_project(kUser.email, numbered("p", index), 1);  // no repository
  }
  const std::int32_t site = session.platform.add_project(kUser.email, "site", 1, "git/site");
  for (int index = 0; index < kCount; ++index) {
    session.platform.add_deployment(site, fmt::format("{:040x}", index), 2);
  }

  const DesktopApp app(varnu_binary(), [site](const test::HermeticHome& home) {
    choose_environment(home, "Dev");
    const fs::path workspace = app_data_dir(home);
    add_linked_repository(workspace / "site", site);
    for (int index = 0; index < kCount; ++index) {
      const fs::path folder = workspace / numbered("r", index);
      fs::create_directories(folder);
      std::ofstream(folder / "Gemfile") << "source \"https://rubygems.org\"\n";
      std::ofstream(workspace / "site" / (numbered("z", index) + ".txt")) << index << "\n";
    }
  });
  ASSERT_NO_FATAL_FAILURE(log_in_through_dialog(app, kUser));

  for (const WindowSize size : {WindowSize{800, 600}, WindowSize{640, 480}}) {
    SCOPED_TRACE(fmt::format("{}x{}", size.width, size.height));
    const std::string suffix = fmt::format("-{}x{}", size.width, size.height);
    ASSERT_NO_FATAL_FAILURE(resize(app, size));

    // Repos: the last card chooses its repository, which the Explorer then shows.
    ASSERT_NO_FATAL_FAILURE(open_panel(app, "Git"));
    app.click(kReposTab);
    ASSERT_NO_FATAL_FAILURE(click_last(app, kRepositoryCards));
    ASSERT_TRUE(page_reaches(app, activity_item("Explorer") + "[@data-active='true']"));
    app.screenshot("long-lists-repos" + suffix);

    // Projects: the last card starts its clone, which fails at once without a repository.
    ASSERT_NO_FATAL_FAILURE(open_panel(app, "Git"));
    app.click(kProjectsTab);
    ASSERT_NO_FATAL_FAILURE(click_last(app, kProjectCards));
    ASSERT_TRUE(page_reaches(app, "//*[normalize-space()='Failed to load repositories.']"));
    app.screenshot("long-lists-projects" + suffix);

    // Deployments of the linked repository: the earliest, last of the list, comes into sight.
    app.click(kReposTab);
    ASSERT_NO_FATAL_FAILURE(choose_repository(app, "site"));
    ASSERT_NO_FATAL_FAILURE(open_panel(app, "Deploy"));
    ASSERT_NO_FATAL_FAILURE(click_last(app, "//*[@data-deployment]"));
    app.screenshot("long-lists-deployments" + suffix);

    // The Explorer's tree: the last file opens in a tab of its own.
    ASSERT_NO_FATAL_FAILURE(open_panel(app, "Explorer"));
    ASSERT_NO_FATAL_FAILURE(click_last(app, "//*[@aria-label='Side panel']//button[@data-path]"));
    const std::string last_file = numbered("z", kCount - 1) + ".txt";
    ASSERT_TRUE(page_reaches(app, "//*[@role='tab'][normalize-space()='" + last_file + "']"));
    app.screenshot("long-lists-tree" + suffix);
  }
}

}  // namespace
}  // namespace varnu::desktop
