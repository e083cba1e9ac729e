// The application's life cycle through the real builder and window under Xvfb: plugins start in
// registration order, the setup hook runs once with the window already there, the plugins' exit
// work runs before run() returns the exit code, and each failure names its stage.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app_fixture.hpp"
#include "varnu/shell/app.hpp"
#include "varnu/test/environment.hpp"

namespace varnu::shell {
namespace {

using Journal = std::vector<std::string>;

// Writes its start and exit into a journal shared with the test, so that one list shows the order
// across several plugins and the setup hook. The journal is held by reference and has to outlive
// the plugin; here it belongs to the fixture, which outlasts the builder in the test body.
class JournalPlugin : public Plugin {
 public:
  JournalPlugin(std::string key, Journal& journal, bool fails = false)
      : key_(std::move(key)), journal_(journal), fails_(fails) {}
  std::string_view key() const override { return key_; }
  std::expected<void, std::string> init(AppHandle& /*app*/) override {
    // The entry is written before the failure is returned, so a plugin that fails still shows that
    // it was asked to start.
    journal_.push_back("init " + key_);
    if (fails_) return std::unexpected("cannot open " + key_);
    return {};
  }
  bool handle(AppHandle&, std::string_view, Invocation&) override { return false; }
  void on_exit(AppHandle& /*app*/) override { journal_.push_back("exit " + key_); }

 private:
  std::string key_;
  Journal& journal_;
  bool fails_;
};

class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp also keeps the test body from running, so without a display no window is
    // opened.
    if (std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "needs an X display (./dev test gives one)";
  }
  // Adds one window labelled "main" to the common test context; the setup hook below addresses the
  // window by that label.
  AppContext context() const {
    AppContext context = test::test_context();
    WindowConfig window;
    window.label = "main";
    window.url = "index.html";
    window.title = "Varnu";
    context.windows.push_back(window);
    return context;
  }

  varnu::test::HermeticHome home_;
  Journal journal_;
};

TEST_F(BuilderTest, StartsPluginsInOrderRunsTheHookOnceAndEndsWithTheExitWork) {
  Builder builder;
  builder.plugin(std::make_unique<JournalPlugin>("store", journal_))
      .plugin(std::make_unique<JournalPlugin>("log", journal_))
      .setup([this](AppHandle& app) -> std::expected<void, std::string> {
        journal_.emplace_back("setup");
        // The window exists when the hook runs.
        if (auto maximized = app.desktop().toggle_maximize("main"); !maximized) {
          return std::unexpected(maximized.error());
        }
        // Asking for the exit inside the hook lets run() end without any user action. The value 7
        // is unlike the usual 0, so the check below proves that it is this code that comes back.
        app.desktop().exit(7);
        return {};
      });
  // run() is called on an rvalue, so the builder counts as used up afterwards; each test makes its
  // own.
  auto code = std::move(builder).run(context());
  ASSERT_TRUE(code.has_value()) << code.error().message;
  EXPECT_EQ(*code, 7);
  // The exit work follows the same order as the start, not the reverse: store comes before log
  // both times.
  EXPECT_EQ(journal_, (Journal{"init store", "init log", "setup", "exit store", "exit log"}));
}

TEST_F(BuilderTest, APluginThatCannotStartFailsTheBuild) {
  Builder builder;
  builder.plugin(std::make_unique<JournalPlugin>("store", journal_))
      .plugin(std::make_unique<JournalPlugin>("log", journal_, /*fails=*/true))
      .plugin(std::make_unique<JournalPlugin>("opener", journal_))
      .setup([this](AppHandle&) -> std::expected<void, std::string> {
        journal_.emplace_back("setup");
        return {};
      });
  auto code = std::move(builder).run(context());
  ASSERT_FALSE(code.has_value());
  EXPECT_EQ(code.error().stage, RunError::Stage::Build);
  EXPECT_EQ(code.error().message, "the plugin \"log\" failed to start: cannot open log");
  // The failure stops the start at once: "opener" is never asked to start and the setup hook does
  // not run. "store" had started, yet it gets no exit call, so a plugin cannot count on on_exit
  // after a failed build.
  EXPECT_EQ(journal_, (Journal{"init store", "init log"}));
}

TEST_F(BuilderTest, ASetupHookErrorIsASetupFailure) {
  Builder builder;
  // The error text of the hook becomes the message of the RunError unchanged; only the stage is
  // added.
  builder.setup([](AppHandle&) -> std::expected<void, std::string> {
    return std::unexpected("global-shortcut: no registry");
  });
  auto code = std::move(builder).run(context());
  ASSERT_FALSE(code.has_value());
  EXPECT_EQ(code.error().stage, RunError::Stage::Setup);
  EXPECT_EQ(code.error().message, "global-shortcut: no registry");
}

TEST_F(BuilderTest, TwoPluginsCannotShareAKey) {
  Builder builder;
  // The test adds only one plugin, so the clash is with the "event" plugin that the shell
  // registers itself.
  builder.plugin(std::make_unique<JournalPlugin>("event", journal_));
  auto code = std::move(builder).run(context());
  ASSERT_FALSE(code.has_value());
  EXPECT_EQ(code.error().stage, RunError::Stage::Build);
  EXPECT_EQ(code.error().message, "a plugin with the key \"event\" is already registered");
}

TEST_F(BuilderTest, APluginRegisteredByTheHookStartsAtOnce) {
  Builder builder;
  builder.setup([this](AppHandle& app) -> std::expected<void, std::string> {
    // The result is kept and returned as the hook's own, so a plugin that fails to start here
    // would show up as a setup failure. Its exit work runs as for a plugin given to the builder.
    auto added = app.register_plugin(std::make_unique<JournalPlugin>("global-shortcut", journal_));
    app.desktop().exit(0);
    return added;
  });
  auto code = std::move(builder).run(context());
  ASSERT_TRUE(code.has_value()) << code.error().message;
  EXPECT_EQ(journal_, (Journal{"init global-shortcut", "exit global-shortcut"}));
}

// Application state with a thread of its own that emits events until the state goes, as a
// loopback listener of the application does.
class Chatterbox {
 public:
  explicit Chatterbox(AppHandle& app)
      : thread_([this, &app] {
          while (!stop_) app.emit("tick", Json(1));
        }) {}
  // The flag has to be set before the join, or the loop would never end. Without the join,
  // destroying a running std::thread would end the whole program.
  ~Chatterbox() {
    stop_ = true;
    thread_.join();
  }
  // The thread holds a pointer to this object, so a copy would leave it reading the flag of the
  // wrong one.
  Chatterbox(const Chatterbox&) = delete;
  Chatterbox& operator=(const Chatterbox&) = delete;

 private:
  // Declared before the thread because members are initialised in this order: the thread reads the
  // flag as soon as it starts. It is atomic since two threads use it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(BuilderTest, EventsEmittedWhileTheWindowSystemGoesAwayAreDropped) {
  Builder builder;
  builder.setup([](AppHandle& app) -> std::expected<void, std::string> {
    // The application takes shared ownership, and the hook keeps no pointer of its own, so the
    // thread stops when the application lets its state go.
    app.manage(std::make_shared<Chatterbox>(app));
    app.desktop().exit(0);
    return {};
  });
  // The state, and with it the emitting thread, lives until after the window system is gone.
  auto code = std::move(builder).run(context());
  // There is no journal to compare here: the test passes if the emitting thread neither crashes
  // nor blocks the shutdown and the exit code still arrives.
  ASSERT_TRUE(code.has_value()) << code.error().message;
  EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace varnu::shell
