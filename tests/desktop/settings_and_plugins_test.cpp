// The settings record, the stores and the page's plugin commands through the real window.
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "varnu/desktop/desktop_app.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

fs::path data_dir(const DesktopApp& app) {
  return app.home().data_home() / VARNU_TEST_IDENTIFIER;
}

// The store file once its scheduled save has written it.
Json wait_for_json(const fs::path& file, const std::function<bool(const Json&)>& ready) {
  Json content;
  // At most 200 tries with 25 ms between them, so about 5 seconds. When they run out, the last
  // parse is returned as it is, even if it is discarded or not yet ready.
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(file);
    // With exceptions off, a file that is missing, empty or half written parses to a discarded
    // value, which counts as not ready and is read again.
    content = Json::parse(in, nullptr, false);
    if (!content.is_discarded() && ready(content)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return content;
}

TEST(SettingsInTheWindow, FirstStartStoresARecordThePageReadsAndTheLogTellsInOrder) {
  DesktopApp app(varnu_binary());
  const fs::path store = data_dir(app) / ".setting.dat";
  const Json file = wait_for_json(store, [](const Json& j) { return j.contains("setting"); });
  ASSERT_TRUE(file.contains("setting")) << file;
  const std::string id = file["setting"]["id"];

  // The page receives the record's keys in declared order.
  const Json got = app.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    window.__varnu.invoke("get_setting", {}).then((r) => done(JSON.stringify(r)), (e) => done({ e }));
  )JS");
  // The page turns the answer into text itself, so this compares strings and a changed key order
  // fails. Comparing parsed objects could hide that.
  EXPECT_EQ(got, R"({"id":")" + id + R"(","haptic_feedback":true,"ssh_key":null})");

  struct stat folder {
  }, saved{};
  ASSERT_EQ(::stat(data_dir(app).c_str(), &folder), 0);
  ASSERT_EQ(::stat(store.c_str(), &saved), 0);
  // The mask leaves the permission bits without the file type: a folder mode of 040700 gives 0700.
  // Both the folder and the store file are closed to group and others.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(saved.st_mode & 0777, 0600u);

  const std::string log = app.log();
  // Each (.*\n)*? skips as few whole lines as it can, so other log lines may stand between the
  // expected ones but their order is fixed. The id read from the store file ties the last line to
  // the record that was saved.
  const std::regex order(
      R"(\]\[varnu_lib\]\[INFO\] [^\n]*\n(.*\n)*?.*\]\[varnu_lib::setup\]\[DEBUG\] App identifier: )"
      R"([^\n]*\n(.*\n)*?.*\]\[varnu_lib::setup\]\[DEBUG\] App data dir: Ok\([^\n]*\n(.*\n)*?)"
      R"(.*\]\[varnu_lib::setup::store\]\[WARN\] No stored setting found\. Will generate a new one\.\n)"
      R"((.*\n)*?.*\]\[varnu_lib::setup::store\]\[DEBUG\] Stored setting set: StoredSetting \{ id: ")" +
      id + R"(", haptic_feedback: true, ssh_key: None \})");
  EXPECT_TRUE(std::regex_search(log, order)) << log;
}

TEST(SettingsInTheWindow, UpdateThenGetAnswersTheKeyFileText) {
  // The key file has to be there before the program starts, and data_dir needs a running app, so
  // the path is built from the home that prepare receives.
  DesktopApp app(varnu_binary(), [](const test::HermeticHome& home) {
    const fs::path ssh = home.data_home() / VARNU_TEST_IDENTIFIER / ".ssh";
    fs::create_directories(ssh);
    std::ofstream(ssh / "id_ed25519.pub") << "ssh-ed25519 AAAAC3Nza e42@zentrova\n";
  });
  // The record is passed as an array, its values in field order: id, haptic_feedback, ssh_key.
  const Outcome updated = app.invoke("update_setting", {{"storedSetting", {"x", false, nullptr}}});
  ASSERT_TRUE(updated.ok) << updated.value;
  EXPECT_EQ(updated.value, Json({{"id", "x"}, {"haptic_feedback", false}, {"ssh_key", nullptr}}));
  const Outcome got = app.invoke("get_setting");
  ASSERT_TRUE(got.ok) << got.value;
  // The record was stored with a null ssh_key, yet get_setting answers the text of id_ed25519.pub,
  // its final newline included. The update above echoes the null it was given.
  EXPECT_EQ(got.value, Json({{"id", "x"},
                             {"haptic_feedback", false},
                             {"ssh_key", "ssh-ed25519 AAAAC3Nza e42@zentrova\n"}}));
  // Two values for three fields: a short array is refused rather than filled up with defaults.
  const Outcome bad = app.invoke("update_setting", {{"storedSetting", {"x", true}}});
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.value,
            "invalid args `storedSetting` for command `update_setting`: invalid length 2, expected "
            "struct StoredSetting with 3 elements");
}

TEST(StoresInTheWindow, ThePageReadsAndWritesTheSharedStore) {
  DesktopApp app(varnu_binary());
  // The value is set through the first id and read through the second, which shows that both lead
  // to one store. The refused load turns its rejection into a value; a rejection in any other step
  // ends the chain and arrives as error.
  const Json result = app.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    const v = window.__varnu;
    (async () => {
      const rid = await v.invoke("plugin:store|load", { path: ".setting.dat" });
      const before = await v.invoke("plugin:store|get", { rid, key: "environment" });
      await v.invoke("plugin:store|set", { rid, key: "environment", value: "Dev" });
      const again = await v.invoke("plugin:store|load", { path: ".setting.dat" });
      const after = await v.invoke("plugin:store|get", { rid: again, key: "environment" });
      const setting = await v.invoke("plugin:store|get", { rid: again, key: "setting" });
      const account = await v.invoke("plugin:store|load", { path: ".account.dat" });
      const token = await v.invoke("plugin:store|get", { rid: account, key: "access_token" });
      const refused = await v.invoke("plugin:store|load", { path: "../../.profile.dat" })
          .then(() => "loaded", (e) => e);
      return { rid, again, before, after, setting: setting[1], token, refused };
    })().then(done, (e) => done({ error: e }));
  )JS");
  ASSERT_FALSE(result.contains("error")) << result;
  EXPECT_TRUE(result["rid"].is_number()) << result;
  // Loading the same path twice gives two ids, so an id stands for one load and not for the file.
  EXPECT_NE(result["rid"], result["again"]);
  // The answer to get is a pair of the value and whether the key exists, so a missing key gives
  // [null, false] and the stored one ["Dev", true].
  EXPECT_EQ(result["before"], Json::array({nullptr, false}));
  EXPECT_EQ(result["after"], Json::array({"Dev", true}));
  EXPECT_EQ(result["setting"], true) << "the setup hook's record is in the same store";
  EXPECT_EQ(result["token"], Json::array({nullptr, false}));
  EXPECT_EQ(result["refused"],
            "store path \"../../.profile.dat\" refused: a page opens only store files such as "
            "\".setting.dat\" directly in the application data folder");

  // The file may already hold the setup's record alone, so the wait is for the new key. Finding
  // setting beside it shows that the page's write kept what the program had stored.
  const Json file = wait_for_json(data_dir(app) / ".setting.dat",
                                  [](const Json& j) { return j.contains("environment"); });
  EXPECT_EQ(file["environment"], "Dev");
  EXPECT_TRUE(file.contains("setting"));
}

TEST(StoresInTheWindow, ResourceIdsDieWithThePage) {
  DesktopApp app(varnu_binary());
  const Outcome rid = app.invoke("plugin:store|load", {{"path", ".setting.dat"}});
  ASSERT_TRUE(rid.ok) << rid.value;
  // The id works before the reload, so its failure afterwards can only come from the page change.
  EXPECT_TRUE(app.invoke("plugin:store|get", {{"rid", rid.value}, {"key", "setting"}}).ok);

  // timeOrigin belongs to one document, so a different value marks the new page. Without it the
  // old page, complete and with its bridge, could pass the wait at once.
  const Json before = app.run("return performance.timeOrigin;");
  // The reload starts once the script has answered; a script the driver runs while the old page
  // unloads fails, and wait_until tries again.
  app.run("setTimeout(() => location.reload(), 0);");
  ASSERT_TRUE(app.wait_until(
      "return performance.timeOrigin !== arguments[0] && document.readyState === 'complete' && "
      "!!window.__varnu;",
      Json::array({before})));
  // The old id is tried before the new page loads the store, so no store opened since can answer
  // for it.
  const Outcome stale = app.invoke("plugin:store|get", {{"rid", rid.value}, {"key", "setting"}});
  EXPECT_FALSE(stale.ok);
  EXPECT_EQ(stale.value, "resource id " + rid.value.dump() + " is not an open store");
  const Outcome fresh = app.invoke("plugin:store|load", {{"path", ".setting.dat"}});
  ASSERT_TRUE(fresh.ok) << fresh.value;
  EXPECT_TRUE(app.invoke("plugin:store|get", {{"rid", fresh.value}, {"key", "setting"}}).ok);
}

TEST(PluginsInTheWindow, ThePermissionCheckAndThePluginsAnswer) {
  DesktopApp app(varnu_binary());
  // These commands are refused by name: the same argument goes to all of them, and only the
  // command's name differs in the message.
  for (const char* refused :
       {"plugin:http|fetch", "plugin:shell|open", "plugin:oauth|start", "plugin:window|minimize"}) {
    const Outcome outcome = app.invoke(refused, {{"path", "https://x/"}});
    EXPECT_FALSE(outcome.ok) << refused;
    EXPECT_EQ(outcome.value,
              std::string("Command ") + refused + " not allowed by the access control list");
  }
  // This command gets past the access list and fails later, with a message of its own.
  const Outcome dialog = app.invoke("plugin:dialog|message", {{"message", "hi"}});
  EXPECT_FALSE(dialog.ok);
  EXPECT_EQ(dialog.value, "plugin:dialog|message is not supported by Varnu on this platform");

  const Outcome copied =
      app.invoke("plugin:clipboard-manager|write_text", {{"text", "ssh-ed25519 K"}});
  EXPECT_TRUE(copied.ok) << copied.value;
  EXPECT_EQ(copied.value, nullptr);

  // Here the command is allowed and the address is not: the scheme decides, and file is not among
  // the four that open.
  const Outcome file_url = app.invoke("plugin:opener|open_url", {{"url", "file:///etc/passwd"}});
  EXPECT_FALSE(file_url.ok);
  EXPECT_EQ(file_url.value,
            "Not allowed to open the address file:///etc/passwd: only http, https, mailto and tel "
            "addresses open");
}

TEST(PluginsInTheWindow, StartScriptsTakeOverAlertsNotificationsAndBlankLinks) {
  DesktopApp app(varnu_binary());
  // The link has to be in the document for its click to bubble up to listeners there, and the
  // event has to be cancelable or defaultPrevented would stay false. dispatchEvent returns after
  // the listeners have run, so the result can be read at once. alert and confirm are checked by
  // their source text, because calling them would ask for a dialog.
  const Json facts = app.run(R"JS(
    const link = document.createElement("a");
    link.href = "https://zentrova.example/";
    link.target = "_blank";
    link.textContent = "x";
    document.body.appendChild(link);
    const click = new MouseEvent("click", { bubbles: true, cancelable: true, button: 0 });
    link.dispatchEvent(click);
    link.remove();
    return {
      alert: window.alert.toString().includes("plugin:dialog|message"),
      confirm: window.confirm.toString().includes("plugin:dialog|confirm"),
      notification: typeof window.Notification.requestPermission === "function" &&
                    window.Notification.permission === "denied",
      blankLinkCancelled: click.defaultPrevented,
    };
  )JS");
  EXPECT_EQ(facts, Json({{"alert", true},
                         {"confirm", true},
                         {"notification", true},
                         {"blankLinkCancelled", true}}));
}

}  // namespace
}  // namespace varnu::desktop
