/*
 * Starts the real program through DesktopApp and checks what its page, its command bridge and the
 * fixture itself do. Each test builds its own DesktopApp, so no window state passes from one test
 * to the next. Scripts run inside the page and hand back JSON, which the expectations then read on
 * the C++ side. The last two tests turn to the fixture: one where it must refuse to start, and one
 * where its first start fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "varnu/desktop/desktop_app.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/temp_dir.hpp"

namespace varnu::desktop {
namespace {

// The script looks every 100 ms and gives up after 20 seconds. Either way it returns the last
// state it saw, so a page that never renders fails in the expectations below, with its dump, and
// not as a script without an answer.
TEST(Desktop, ThePageComesFromTheEmbeddedAssetsAndItsModuleScriptRuns) {
  DesktopApp app(varnu_binary());
  // The page renders its frame once its start-up reads are answered; wait for the title.
  const Json page = app.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    const started = Date.now();
    const look = () => {
      const module = document.querySelector('script[type="module"]');
      const state = {
        url: location.href,
        module: module ? module.src : null,
        rendered: document.getElementById("root")?.childElementCount ?? 0,
        text: document.body.innerText,
      };
      if (state.text.includes("Varnu") || Date.now() - started > 20000) return done(state);
      setTimeout(look, 100);
    };
    look();
  )JS");
  EXPECT_EQ(page["url"], "varnu://localhost/index.html");
  EXPECT_TRUE(page["module"].is_string() &&
              page["module"].get<std::string>().starts_with("varnu://localhost/"))
      << page.dump();
  EXPECT_GT(page["rendered"].get<int>(), 0) << page.dump();
  EXPECT_NE(page["text"].get<std::string>().find("Varnu"), std::string::npos) << page.dump();
  app.screenshot("desktop-app-start");
}

TEST(Desktop, PagesAreServedUnchangedWithoutAPolicyHeader) {
  DesktopApp app(varnu_binary());
  const Json served = app.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    (async () => {
      const page = await fetch("/index.html");
      const script = await fetch(document.querySelector('script[type="module"]').src);
      return {
        policy: page.headers.get("content-security-policy"),
        page_type: page.headers.get("content-type"),
        script_type: script.headers.get("content-type"),
        same: (await page.text()).includes('<div id="root"></div>'),
      };
    })().then(done, (error) => done({ error: String(error) }));
  )JS");
  // Headers.get gives null for a header that is absent, and that null arrives here as JSON null.
  EXPECT_EQ(served["policy"], nullptr) << served;
  EXPECT_EQ(served["page_type"], "text/html") << served;
  EXPECT_EQ(served["script_type"], "text/javascript") << served;
  EXPECT_EQ(served["same"], true) << served;
}

TEST(Desktop, ThePageCallsACppCommandThroughTheBridge) {
  DesktopApp app(varnu_binary());
  const Outcome debug = app.invoke("is_debug");
  EXPECT_TRUE(debug.ok);
  EXPECT_EQ(debug.value, false);

  const Outcome version = app.invoke("plugin:app|version");
  EXPECT_TRUE(version.ok);
  EXPECT_EQ(version.value, "1.0.0");

  // A command with arguments but no handler is rejected with a plain string, which the page
  // receives as the error value.
  const Outcome missing = app.invoke("get_logs", {{"repositoryPath", "/x"}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.value, "Command get_logs not found");
}

TEST(Desktop, TheBridgeGlobalIsFrozenAndDescribesTheSystem) {
  DesktopApp app(varnu_binary());
  const Json facts = app.run(R"JS(
    const v = window.__varnu;
    return {
      frozen: Object.isFrozen(v) && Object.isFrozen(v.os),
      replaced: (() => { try { window.__varnu = {}; } catch (e) {} return window.__varnu === v; })(),
      os: v.os,
      src: v.convertFileSrc("/home/u/a b/#1.png"),
    };
  )JS");
  EXPECT_EQ(facts["frozen"], true);
  // The assignment may throw or be ignored, depending on whether the script runs in strict mode.
  // The script swallows the exception and compares identity, so both outcomes count as not
  // replaced.
  EXPECT_EQ(facts["replaced"], true);
  EXPECT_EQ(facts["os"]["eol"], "\n");
  EXPECT_EQ(facts["os"]["type"], "linux");
  EXPECT_EQ(facts["os"]["platform"], "linux");
  EXPECT_EQ(facts["os"]["family"], "unix");
  EXPECT_EQ(facts["os"]["exe_extension"], "");
  // The path is encoded as a single component: "/" becomes %2F, the space %20 and "#" %23. A bare
  // "#" would start a URL fragment and cut the file name short.
  EXPECT_EQ(facts["src"], "asset://localhost/%2Fhome%2Fu%2Fa%20b%2F%231.png");
}

TEST(Desktop, WithoutADisplayTheFixtureSaysSoBeforeStartingAnything) {
  // One case has no DISPLAY value, the other names a display that is not expected to exist; both
  // must end in the same message.
  const std::optional<std::string> kDisplays[] = {std::nullopt, ":65000"};
  for (const auto& display : kDisplays) {
    const test::ScopedEnv env("DISPLAY", display);
    try {
      DesktopApp app(varnu_binary());
      ADD_FAILURE() << "the program started on " << display.value_or("no display");
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), testing::HasSubstr("the desktop tests need an X display"))
          << display.value_or("no display");
    }
  }
}

TEST(Desktop, AStartThatFailsForAMomentIsTriedAgainWithANewDriver) {
  // The first start ends at once, as a program that could not come up; the next is the program.
  const test::TempDir folder;
  const auto launcher = folder / "launcher";
  {
    // The inner block closes the stream before the launch. Until then the text may sit in the
    // buffer, and Linux refuses to execute a file that is still open for writing.
    std::ofstream script(launcher);
    script << "#!/bin/sh\n"
           << "if [ ! -e '" << (folder / "tried").string() << "' ]; then\n"
           << "  : > '" << (folder / "tried").string() << "'; exit 1\n"
           << "fi\n"
           << "exec '" << varnu_binary().string() << "' \"$@\"\n";
  }
  ::chmod(launcher.c_str(), 0755);

  DesktopApp app(launcher);
  EXPECT_TRUE(std::filesystem::exists(folder / "tried"));
  // The file "tried" proves that the failing first run took place; this log, numbered 0, belongs
  // to the driver given up with it.
  EXPECT_TRUE(std::filesystem::exists(app.home().home() / "webdriver-given-up-0.log"));
  const Outcome version = app.invoke("plugin:app|version");
  EXPECT_TRUE(version.ok) << version.value;
  EXPECT_EQ(version.value, "1.0.0");
}

}  // namespace
}  // namespace varnu::desktop
