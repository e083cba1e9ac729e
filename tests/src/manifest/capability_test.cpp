/*
 * Checks which plugin commands the capability grants to a page, and what the plugins do with the
 * calls it lets through. The first tests read the resolved grants or ask the authority directly
 * with a hand-built invocation. The fixture's tests run the whole path: the authority admits the
 * call, the scopes it returns go into the invocation, and the plugin named in the command key
 * handles it. A refused call ends at the authority, so its answer carries the authority's text and
 * not a plugin's.
 */
#include "src/manifest/capability.hpp"

#include <gtest/gtest.h>

#include "src/app/plugin_list.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"

namespace varnu::manifest {
namespace {

using shell::Json;

// Builds an invocation with just the command, the labels and the page's origin; the defaults stand
// for a local page in the main window. The webview label is copied from the invocation's field
// because `window` has been moved from by then.
shell::Invocation call(std::string command, std::string window = "main", bool local = true) {
  shell::Invocation invocation;
  invocation.command = std::move(command);
  invocation.window_label = std::move(window);
  invocation.webview_label = invocation.window_label;
  invocation.local_page = local;
  return invocation;
}

TEST(Capability, GrantsTheOneHundredFiftyNineCommandKeys) {
  const auto& capability = resolved_capability();
  EXPECT_EQ(capability.allowed.size(), 159u);
  EXPECT_TRUE(capability.denied.empty());
  EXPECT_FALSE(capability.has_app_manifest);
  std::map<std::string, int> per_plugin;
  for (const auto& [key, grants] : capability.allowed) {
    ASSERT_TRUE(key.starts_with("plugin:")) << key;
    // The prefix "plugin:" is 7 characters long, so in "plugin:fs|watch" the bar is at 9 and the
    // name is the 2 characters from 7, "fs".
    per_plugin[key.substr(7, key.find('|') - 7)]++;
    // An assertion that stops the test, since the lines below read the first grant.
    ASSERT_EQ(grants.size(), 1u) << key;
    EXPECT_EQ(grants[0].windows, std::vector<std::string>{"main"});
    EXPECT_TRUE(grants[0].webviews.empty());
    EXPECT_TRUE(grants[0].local);
    EXPECT_EQ(grants[0].command_scope.has_value(), key == "plugin:fs|watch") << key;
  }
  // The whole map is compared, so a grant that moves from one plugin to another fails here even
  // though the total stays 159.
  EXPECT_EQ(per_plugin, (std::map<std::string, int>{{"app", 7},
                                                    {"clipboard-manager", 1},
                                                    {"dialog", 5},
                                                    {"event", 4},
                                                    {"fs", 17},
                                                    {"global-shortcut", 5},
                                                    {"image", 5},
                                                    {"log", 1},
                                                    {"menu", 22},
                                                    {"notification", 16},
                                                    {"opener", 2},
                                                    {"os", 7},
                                                    {"path", 8},
                                                    {"process", 2},
                                                    {"resources", 1},
                                                    {"store", 14},
                                                    {"tray", 11},
                                                    {"webview", 4},
                                                    {"window", 27}}));
}

TEST(Capability, AdmitsGrantedCommandsWithTheirScopes) {
  const auto authority = make_command_authority();
  for (const auto* command :
       {"plugin:store|get", "plugin:store|load", "plugin:store|set", "plugin:event|listen",
        "plugin:event|unlisten", "plugin:log|log", "plugin:app|version",
        "plugin:clipboard-manager|write_text", "plugin:window|start_dragging",
        "plugin:window|internal_toggle_maximize"}) {
    SCOPED_TRACE(command);
    const auto scopes = authority->admit(call(command));
    ASSERT_TRUE(scopes) << scopes.error();
    EXPECT_EQ(scopes->command_allow, Json::array());
    EXPECT_EQ(scopes->global_allow, Json::array());
  }

  // The one command with a scope of its own: its patterns arrive as the command's allow list,
  // while the plugin-wide list stays empty.
  const auto watch = authority->admit(call("plugin:fs|watch"));
  ASSERT_TRUE(watch);
  EXPECT_EQ(watch->command_allow, Json::array({"*", "**/*"}));
  EXPECT_EQ(watch->command_deny, Json::array());
  EXPECT_EQ(watch->global_allow, Json::array()) << "the file-system global scope is empty";

  // Another command of the same plugin gets an empty list, so the patterns of `watch` do not
  // spread to its neighbours.
  const auto read_dir = authority->admit(call("plugin:fs|read_dir"));
  ASSERT_TRUE(read_dir);
  EXPECT_EQ(read_dir->command_allow, Json::array());

  // For the opener the address patterns come in the global scope, not in the command's.
  const auto open_url = authority->admit(call("plugin:opener|open_url"));
  ASSERT_TRUE(open_url);
  EXPECT_EQ(open_url->global_allow,
            Json::parse(
                R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
}

TEST(Capability, RefusesWithOneTextNamingTheCommand) {
  const auto authority = make_command_authority();
  struct Refused {
    std::string command;
    std::string window = "main";
    bool local = true;
  };
  // The rows vary one thing at a time: commands without a grant, even in a plugin that has others,
  // then a granted command from another window, from a page that is not local, in another letter
  // case and with a trailing space. Keys are therefore matched exactly.
  const std::vector<Refused> refused = {
      {"plugin:http|fetch"},
      {"plugin:shell|open"},
      {"plugin:window|minimize"},
      {"plugin:window|close"},
      {"plugin:window|start_resize_dragging"},
      {"plugin:oauth|start"},
      {"plugin:store|get", "other"},
      {"plugin:store|get", "main", false},
      {"plugin:store|Get"},
      {"plugin:store|get "},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.command + " " + r.window);
    const auto admitted = authority->admit(call(r.command, r.window, r.local));
    ASSERT_FALSE(admitted);
    // The text is the same whatever the reason for the refusal, and repeats the command as it
    // came, trailing space included.
    EXPECT_EQ(admitted.error(), "Command " + r.command + " not allowed by the access control list");
  }
}

// The page's plugin calls as the shell makes them: the check, then the plugin with the scopes.
class PluginCalls : public ::testing::Test {
 protected:
  PluginCalls() {
    for (auto& plugin : make_plugin_list()) app.add_plugin(std::move(plugin));
  }

  test::Answer invoke(const std::string& command, Json args) {
    test::Call page_call(command, std::move(args));
    auto& invocation = page_call.invocation();
    auto scopes = authority->admit(invocation);
    // A refusal is returned as a failed answer before any plugin is looked up.
    if (!scopes) return {false, scopes.error()};
    // The scopes have to be in the invocation before `handle` runs, because that is how the plugin
    // receives them.
    invocation.scopes = *scopes;
    const auto bar = command.find('|');
    // For "plugin:opener|open_url" the bar is at 13: the 6 characters from 7 give the key
    // "opener", and what follows the bar, "open_url", is the command the plugin is given.
    auto* plugin = app.plugin(command.substr(7, bar - 7));
    if (plugin == nullptr) return {false, "no plugin"};
    EXPECT_TRUE(plugin->handle(app, command.substr(bar + 1), invocation));
    return page_call.wait();
  }

  // Members are destroyed in reverse order, so the home outlives the app that runs in it.
  test::HermeticHome home;
  test::FakeApp app;
  std::shared_ptr<const shell::CommandAuthority> authority = make_command_authority();
};

TEST_F(PluginCalls, OpenerOpensOnlyWebMailAndPhoneAddresses) {
  for (const auto* url : {"https://zentrova.example/", "http://localhost:8088/x?a=1",
                          "mailto:someone@example.com", "tel:+4912345", "HTTPS://Example.com/"}) {
    SCOPED_TRACE(url);
    const auto answer = invoke("plugin:opener|open_url", {{"url", url}});
    EXPECT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, nullptr);
  }
  EXPECT_EQ(app.recorded().opened_urls.size(), 5u);

  for (const auto* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x/", "https:x",
                          "/etc/passwd", "varnu://localhost/index.html"}) {
    SCOPED_TRACE(url);
    const auto answer = invoke("plugin:opener|open_url", {{"url", url}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, std::string("Not allowed to open the address ") + url +
                                ": only http, https, mailto and tel addresses open");
  }
  // Naming a program to open the address with is refused even for a permitted address, while a
  // null `with` counts as none given.
  EXPECT_FALSE(invoke("plugin:opener|open_url", {{"url", "https://x/"}, {"with", "firefox"}}).ok);
  EXPECT_EQ(invoke("plugin:opener|open_url", {{"url", "https://x/"}, {"with", nullptr}}).ok, true);
  // Five addresses from the first loop and the one with a null `with` make six, which shows that
  // none of the refused calls opened anything.
  EXPECT_EQ(app.recorded().opened_urls.size(), 6u);
}

TEST_F(PluginCalls, ClipboardWriteText) {
  EXPECT_TRUE(
      invoke("plugin:clipboard-manager|write_text", {{"text", "ssh-ed25519 AAAA e1@x\n"}}).ok);
  EXPECT_EQ(app.recorded().clipboard, std::vector<std::string>{"ssh-ed25519 AAAA e1@x\n"});
  // Without its `text` the call is still admitted, so the error comes from reading the arguments
  // and names both the key and the command without its plugin prefix.
  const auto missing = invoke("plugin:clipboard-manager|write_text", Json::object());
  EXPECT_EQ(missing.value,
            "invalid args `text` for command `write_text`: command write_text missing required "
            "key text");
}

// These commands pass the authority and are turned down by the plugin itself, with a text of its
// own. The last check is the contrast: `http` is a registered plugin, but its command has no grant
// and stops at the authority.
TEST_F(PluginCalls, GrantedCommandsOfPluginsThePageNeverCallsAreNotSupported) {
  for (const auto* command :
       {"plugin:dialog|message", "plugin:fs|read_file", "plugin:process|exit",
        "plugin:notification|notify", "plugin:opener|reveal_item_in_dir", "plugin:os|platform"}) {
    SCOPED_TRACE(command);
    const auto answer = invoke(command, Json::object());
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, std::string(command) + " is not supported by Varnu on this platform");
  }
  EXPECT_EQ(invoke("plugin:http|fetch", Json::object()).value,
            "Command plugin:http|fetch not allowed by the access control list");
}

TEST_F(PluginCalls, RegisteredPluginsAndStartScripts) {
  // The keys are compared as a vector, so the order of registration counts as well as the names.
  EXPECT_EQ(app.registered_keys(),
            (std::vector<std::string>{"store", "log", "opener", "process", "os", "dialog", "http",
                                      "shell", "clipboard-manager", "notification", "fs"}));
  for (const auto* key : {"opener", "dialog", "shell", "notification"}) {
    EXPECT_FALSE(app.plugin(key)->start_script().empty()) << key;
  }
  // Each script has to contain the full command key, plugin prefix included, in the form the
  // authority is asked with.
  EXPECT_NE(app.plugin("opener")->start_script().find("plugin:opener|open_url"), std::string::npos);
  EXPECT_NE(app.plugin("shell")->start_script().find("plugin:shell|open"), std::string::npos);
  EXPECT_NE(app.plugin("dialog")->start_script().find("plugin:dialog|confirm"), std::string::npos);
  EXPECT_NE(app.plugin("notification")->start_script().find("plugin:notification|notify"),
            std::string::npos);
}

}  // namespace
}  // namespace varnu::manifest
