/*
 * Calls are sent through a windowless Application, and the tests check the answer that each kind
 * of command gives: the program's own, those of plugins, and names that nobody handles. The
 * handler below tells the router by its return value whether a name is its own, and answers
 * through the Reply inside the Invocation. Most tests use the call helper and look at the answer
 * straight away, while the pool test builds its own Invocation to wait for a later one. The last
 * test works on the listener table directly.
 */
#include "bridge/command_router.hpp"
#include "events/listener_table.hpp"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "app_fixture.hpp"

namespace varnu::shell {
namespace {

using test::call;

// The program's side of the bridge as a test sees it: a few commands with the shapes the real
// dispatcher has (answered at once, answered later from the worker pool, failing).
bool test_commands(AppHandle& app, Invocation& invocation) {
  const std::string& name = invocation.command;
  if (name == "is_debug") {
    invocation.reply.resolve(false);
  } else if (name == "throws") {
    // Thrown on purpose, to show that the router turns an exception into a rejected call that
    // carries the command name and the exception's text.
    throw std::runtime_error("boom");
  } else if (name == "forgets_to_answer") {
  } else if (name == "later") {
    // The task runs after this function may have returned, so the reply is moved out of the
    // invocation and shared ownership keeps it alive until the task has answered.
    auto reply = std::make_shared<Reply>(std::move(invocation.reply));
    app.runtime().spawn([reply] { reply->resolve("done"); });
  } else {
    // False means that the name is not one of the program's, and the router then rejects it as not
    // found. True only claims the name; it does not say that an answer was given.
    return false;
  }
  return true;
}

class CommandRouterTest : public ::testing::Test {
 protected:
  Application app_{test::test_context(), test_commands};
};

TEST_F(CommandRouterTest, SendsProgramCommandsToTheHandler) {
  // The command does not read its arguments, and one it does not know about is no reason to refuse
  // the call.
  auto answer = call(app_, "is_debug", {{"extra", 1}});
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->value, false);
}

TEST_F(CommandRouterTest, RejectsNamesNoOneKnows) {
  // Names are compared exactly, so "Is_debug" is unknown. A "plugin:" name without a bar and one
  // with an unknown plugin get the same message as any other unknown name.
  for (const char* name : {"get_logs", "Is_debug", "", "plugin:nobar", "plugin:unknown|x"}) {
    auto answer = call(app_, name);
    ASSERT_TRUE(answer.has_value()) << name;
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->value, std::string("Command ") + name + " not found");
  }
}

TEST_F(CommandRouterTest, AHandlerThatThrowsOrForgetsRejectsTheCall) {
  auto thrown = call(app_, "throws");
  ASSERT_TRUE(thrown.has_value());
  EXPECT_FALSE(thrown->ok);
  EXPECT_EQ(thrown->value, "throws failed: boom");

  auto forgotten = call(app_, "forgets_to_answer");
  ASSERT_TRUE(forgotten.has_value());
  EXPECT_FALSE(forgotten->ok);
  // The branch for this command does nothing but claim the name. The page still gets a rejection,
  // so its promise does not stay open forever.
  EXPECT_EQ(forgotten->value, "the command ended without an answer");
}

TEST_F(CommandRouterTest, ATaskAnswersFromThePool) {
  std::promise<test::Answer> answered;
  Invocation invocation{
      "later", Json::object(), "main", "main", true, {}, Reply([&](bool ok, const Json& value) {
        answered.set_value({ok, value});
      })};
  app_.handle_call(invocation);
  auto future = answered.get_future();
  // The wait has a limit, so an answer that never comes fails the test instead of hanging it. The
  // promise stores the value, so it does not matter whether the task answers before or after this
  // point.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const test::Answer answer = future.get();
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, "done");
}

TEST_F(CommandRouterTest, PluginCallsPassThePermissionCheckFirst) {
  // The same command is allowed for the local page below, so the refusal depends on where the call
  // comes from and not on the command.
  auto refused = call(app_, "plugin:app|version", Json::object(), /*local_page=*/false);
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->ok);
  EXPECT_EQ(refused->value, "plugin:app|version not allowed by the access control list");

  auto version = call(app_, "plugin:app|version");
  ASSERT_TRUE(version.has_value());
  EXPECT_TRUE(version->ok);
  EXPECT_EQ(version->value, "1.0.0");
}

// These names have a known plugin but a command it does not offer, which gives a different message
// from the "not found" of an unknown plugin.
TEST_F(CommandRouterTest, CorePluginCommandsTheShellDoesNotProvideAreRejectedClearly) {
  for (const char* name : {"plugin:app|app_hide", "plugin:window|minimize", "plugin:tray|new",
                           "plugin:path|resolve_directory"}) {
    auto answer = call(app_, name);
    ASSERT_TRUE(answer.has_value()) << name;
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->value, std::string(name) + " is not supported by Varnu on this platform");
  }
}

TEST_F(CommandRouterTest, EventCommandsRecordAndForgetListeners) {
  auto first =
      call(app_, "plugin:event|listen",
           {{"event", "oauth_redirect_uri"}, {"target", {{"kind", "Any"}}}, {"handler", 7}});
  auto second =
      call(app_, "plugin:event|listen",
           {{"event", "oauth_redirect_uri"}, {"target", {{"kind", "Any"}}}, {"handler", 8}});
  ASSERT_TRUE(first && first->ok && second && second->ok);
  // Both calls name the same event and target, yet each listener gets its own id; otherwise
  // removing one would remove the other too.
  EXPECT_NE(first->value, second->value);

  auto removed = call(app_, "plugin:event|unlisten",
                      {{"event", "oauth_redirect_uri"}, {"eventId", first->value}});
  ASSERT_TRUE(removed && removed->ok);
  EXPECT_EQ(removed->value, nullptr);

  // An event name with a space in it is refused although the handler is given.
  auto bad = call(app_, "plugin:event|listen", {{"event", "a b"}, {"handler", 1}});
  ASSERT_TRUE(bad.has_value());
  EXPECT_FALSE(bad->ok);

  auto no_handler = call(app_, "plugin:event|listen", {{"event", "x"}});
  ASSERT_TRUE(no_handler.has_value());
  EXPECT_EQ(
      no_handler->value,
      "invalid args `handler` for command `listen`: command listen missing required key handler");
}

TEST(ListenerTable, ANewDocumentForgetsOnlyItsOwnPagesListeners) {
  events::ListenerTable table;
  const auto main_id = table.listen("e", "main", 1);
  table.listen("e", "other", 2);
  table.listen("f", "main", 3);
  // Clears by page label across all events: the "main" entries of both "e" and "f" go, and the
  // "other" entry of "e" stays.
  table.clear("main");
  const auto left = table.listeners_of("e");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].webview_label, "other");
  EXPECT_TRUE(table.listeners_of("f").empty());
  // The id was valid until the clear, so unlisten answers false for a listener that is already
  // gone rather than failing.
  EXPECT_FALSE(table.unlisten("e", main_id));
  EXPECT_TRUE(table.unlisten("e", left[0].event_id));
}

}  // namespace
}  // namespace varnu::shell
