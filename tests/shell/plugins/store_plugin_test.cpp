/*
 * Drives the store plugin the way a page would and compares its answers with the store that C++
 * code opens and with the file on disk. A test first loads a path and gets a resource id, which
 * the commands on that store then carry as "rid". The helper call sends a command and waits for
 * its answer, ok also expects success and returns the value, and load returns the id. Ids belong
 * to a page, while the store behind them is shared by all that open the same path.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "varnu/shell/store.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"

namespace varnu::shell::store {
namespace {

class StorePluginTest : public ::testing::Test {
 protected:
  StorePluginTest() { app.add_plugin(make_plugin()); }

  test::Answer call(std::string command, Json args, std::string webview = "main") {
    test::Call call(std::move(command), std::move(args));
    call.invocation().webview_label = std::move(webview);
    // Read back from the invocation because the command parameter has been moved from.
    const std::string name = call.invocation().command;
    // True means that the plugin knows the command, not that it succeeded; success or failure is
    // in the answer that wait returns.
    EXPECT_TRUE(app.plugin("store")->handle(app, name, call.invocation()));
    return call.wait();
  }
  Json ok(std::string command, Json args) {
    // A failed expectation does not stop the test, so on failure the error value is returned like
    // a result.
    auto answer = call(std::move(command), std::move(args));
    EXPECT_TRUE(answer.ok) << answer.value.dump();
    return answer.value;
  }
  Json load(const std::string& path) { return ok("load", {{"path", path}}); }

  test::HermeticHome home;
  test::FakeApp app;
};

TEST_F(StorePluginTest, PageReadsAndWritesTheStoreTheBackEndUses) {
  // "get" answers with a pair of value and presence, so [null, false] means that the key is
  // absent, and a stored null can be told apart from it.
  const Json rid = load(".setting.dat");
  ASSERT_TRUE(rid.is_number_unsigned());
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "environment"}}), Json::array({nullptr, false}));
  EXPECT_EQ(ok("set", {{"rid", rid}, {"key", "environment"}, {"value", "Dev"}}), nullptr);
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "environment"}}), Json::array({"Dev", true}));

  // Opened before any save is asked for, yet it must see "Dev": both sides work on one store, not
  // on copies read from the file.
  auto back_end = *open(app, *app.app_data_dir() / ".setting.dat");
  EXPECT_EQ(back_end->get("environment"), "Dev");
  ASSERT_TRUE(back_end->set("setting", {{"id", "x"}}));
  const Json second = load(".setting.dat");
  EXPECT_NE(second, rid) << "every load gives a fresh resource id";
  EXPECT_EQ(ok("get", {{"rid", second}, {"key", "setting"}}), Json::array({{{"id", "x"}}, true}));

  app.exit();  // one file holds what both sides set
  std::ifstream in(*app.app_data_dir() / ".setting.dat");
  EXPECT_EQ(Json::parse(in), Json({{"environment", "Dev"}, {"setting", {{"id", "x"}}}}));
}

TEST_F(StorePluginTest, TheOtherGrantedCommands) {
  const Json rid = load(".account.dat");
  ok("set", {{"rid", rid}, {"key", "b"}, {"value", 2}});
  // A null value still counts as an entry: "has" is true and the length is 2.
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", nullptr}});
  EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "a"}}), true);
  EXPECT_EQ(ok("length", {{"rid", rid}}), 2);
  // Keys keep the order in which they were first set.
  EXPECT_EQ(ok("keys", {{"rid", rid}}), Json::array({"b", "a"}));
  EXPECT_EQ(ok("values", {{"rid", rid}}), Json::array({2, nullptr}));
  EXPECT_EQ(ok("entries", {{"rid", rid}}), Json::parse(R"([["b",2],["a",null]])"));
  EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "a"}}), true);
  EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "a"}}), false);
  // "get_store" finds a store that is already loaded; for a path not loaded before it answers
  // null.
  EXPECT_EQ(ok("get_store", {{"path", ".account.dat"}}).is_number(), true);
  EXPECT_EQ(ok("get_store", {{"path", ".never.dat"}}), nullptr);
  // Writes {"b":2} to the file. "clear" then empties the store in memory, and "reload" brings "b"
  // back from disk, so the order of these steps matters.
  EXPECT_EQ(ok("save", {{"rid", rid}}), nullptr);
  EXPECT_TRUE(std::filesystem::exists(*app.app_data_dir() / ".account.dat"));
  ok("clear", {{"rid", rid}});
  EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
  ok("reload", {{"rid", rid}});
  EXPECT_EQ(ok("keys", {{"rid", rid}}), Json::array({"b"}));
}

TEST_F(StorePluginTest, SetRefusesTextThatIsNotUtf8) {
  const Json rid = load(".account.dat");
  // The byte 0xFF cannot occur in UTF-8. The refusal names the key and the file but not the value,
  // and it leaves the key unset.
  const auto answer = call("set", {{"rid", rid}, {"key", "access_token"}, {"value", "t\xff"}});
  ASSERT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "the value of \"access_token\" in store " +
                              (*app.app_data_dir() / ".account.dat").string() +
                              " is refused: it holds text that is not valid UTF-8");
  EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "access_token"}}), false);
}

TEST_F(StorePluginTest, ResourceIdsDieWithThePageAndBelongToIt) {
  const Json rid = load(".setting.dat");
  // Has to come before load_page, which ends the id for "main" too and would hide the check of the
  // owner.
  EXPECT_FALSE(call("get", {{"rid", rid}, {"key", "k"}}, "other").ok);
  app.load_page("main");
  const auto answer = call("get", {{"rid", rid}, {"key", "k"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "resource id " + rid.dump() + " is not an open store");
}

TEST_F(StorePluginTest, BadArgumentsAndRefusedPaths) {
  const Json rid = load(".setting.dat");
  // The calls run while this list is built. The string "1" is refused as an id and not converted,
  // and "../../.bashrc.dat" is refused for its folder although it ends in ".dat".
  const std::vector<std::pair<test::Answer, Json>> cases = {
      {call("get", {{"rid", rid}}),
       "invalid args `key` for command `get`: command get missing required key key"},
      {call("set", {{"rid", rid}, {"key", "k"}}),
       "invalid args `value` for command `set`: command set missing required key value"},
      {call("get", {{"rid", "1"}, {"key", "k"}}),
       R"(invalid args `rid` for command `get`: invalid type: string "1", expected u32)"},
      {call("load", {{"path", "../../.bashrc.dat"}}),
       R"(store path "../../.bashrc.dat" refused: a page opens only store files such as ".setting.dat" directly in the application data folder)"},
      {call("load", {{"path", "/etc/passwd"}}),
       R"(store path "/etc/passwd" refused: a page opens only store files such as ".setting.dat" directly in the application data folder)"},
  };
  for (const auto& [answer, text] : cases) {
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, text);
  }
  // Goes to handle directly because the helper call expects true, while an unknown command must
  // give false.
  test::Call unknown("nope");
  EXPECT_FALSE(app.plugin("store")->handle(app, "nope", unknown.invocation()));
}

}  // namespace
}  // namespace varnu::shell::store
