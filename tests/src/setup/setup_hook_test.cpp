#include "src/setup/setup_hook.hpp"

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "src/manifest/settings.hpp"
#include "varnu/shell/plugins.hpp"
#include "varnu/shell/store.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/file_replacements.hpp"
#include "varnu/test/log_capture.hpp"
#include "zentrova/model/debug_text.hpp"

namespace varnu::setup {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::string quoted(const std::string& text) {
  return zentrova::model::quoted_debug(text);
}

// One start of the application: a fresh app with the store plugin, the hook run once.
struct Start {
  Start() { app.add_plugin(shell::store::make_plugin()); }
  test::FakeApp app{std::string(manifest::kIdentifier)};
};

class SetupHook : public ::testing::Test {
 protected:
  std::filesystem::path data_dir() const {
    return home.data_home() / std::string(manifest::kIdentifier);
  }
  std::filesystem::path store_file() const { return data_dir() / ".setting.dat"; }

  json wait_for_store_file() const {
    for (auto waited = 0ms; waited < 5s; waited += 5ms) {
      if (std::filesystem::exists(store_file())) break;
      std::this_thread::sleep_for(5ms);
    }
    std::ifstream in(store_file());
    return json::parse(in);
  }

  void write_store_file(std::string_view text) const {
    std::filesystem::create_directories(data_dir());
    std::ofstream(store_file()) << text;
  }

  std::vector<std::string> start_lines(const std::string& warning, const std::string& id) const {
    std::vector<std::string> lines = {
        "[varnu_lib][INFO] Varnu has started.",
        "[varnu_lib::setup][DEBUG] App identifier: " + std::string(manifest::kIdentifier),
        "[varnu_lib::setup][DEBUG] App data dir: Ok(" + quoted(data_dir().string()) + ")"};
    if (!warning.empty()) lines.push_back("[varnu_lib::setup::store][WARN] " + warning);
    lines.push_back("[varnu_lib::setup::store][DEBUG] Stored setting set: StoredSetting { id: " +
                    quoted(id) + ", haptic_feedback: true, ssh_key: None }");
    return lines;
  }

  test::HermeticHome home;
};

TEST_F(SetupHook, FirstStartStoresANewRecordAndSecondStartKeepsIt) {
  std::string id;
  {
    Start first;
    test::LogCapture log;
    ASSERT_TRUE(setup_hook(first.app));
    EXPECT_EQ(first.app.registered_keys(), (std::vector<std::string>{"store", "global-shortcut"}));

    const auto stored = wait_for_store_file();
    id = stored.at("setting").at("id").get<std::string>();
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(stored, json::parse(R"({"setting":{"id":")" + id +
                                  R"(","haptic_feedback":true,"ssh_key":null}})"));
    EXPECT_EQ(log.lines(), start_lines("No stored setting found. Will generate a new one.", id));

    struct stat folder {
    }, file{};
    ASSERT_EQ(::stat(data_dir().c_str(), &folder), 0);
    ASSERT_EQ(::stat(store_file().c_str(), &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    first.app.exit();
  }

  test::FileReplacements saves(data_dir(), ".setting.dat");
  Start second;
  test::LogCapture log;
  ASSERT_TRUE(setup_hook(second.app));
  EXPECT_EQ(log.lines(), start_lines("", id));
  // A change made now is saved after any write of the start would have been: the saves counted
  // once it is in the file are its own alone.
  auto store = shell::store::open(second.app, ".setting.dat");
  ASSERT_TRUE(store) << store.error();
  ASSERT_TRUE((*store)->set("marker", true));
  for (int seen = 0; !wait_for_store_file().contains("marker"); ++seen) {
    ASSERT_TRUE(saves.wait_for(seen + 1));
  }
  EXPECT_EQ(saves.seen(), 1) << "a readable record is not written again";
}

TEST_F(SetupHook, UnreadableRecordIsReplacedAndOtherKeysStay) {
  const std::vector<std::string> corrupt = {
      R"({"haptic_feedback":true,"ssh_key":null})",  // no id
      R"({"id":"old","haptic_feedback":1})",         // number flag
      R"("just text")",
      R"(["old", true])",
  };
  for (const auto& value : corrupt) {
    SCOPED_TRACE(value);
    write_store_file(R"({"environment":"Dev","setting":)" + value + "}");
    Start start;
    test::LogCapture log;
    ASSERT_TRUE(setup_hook(start.app));
    auto store = *shell::store::open(start.app, ".setting.dat");
    const auto id = store->get("setting")->at("id").get<std::string>();
    EXPECT_NE(id, "old");
    EXPECT_EQ(log.lines(), start_lines("Failed to deserialize setting", id));
    start.app.exit();
    EXPECT_EQ(wait_for_store_file().at("environment"), "Dev");
  }
}

TEST_F(SetupHook, MalformedFileStartsAnEmptyStore) {
  write_store_file(R"({"environment":"Dev", broken)");
  Start start;
  test::LogCapture log;
  ASSERT_TRUE(setup_hook(start.app));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3],
            "[varnu_lib::setup::store][WARN] No stored setting found. Will generate a new one.");
  start.app.exit();
  const auto stored = wait_for_store_file();
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored.contains("setting"));
}

TEST_F(SetupHook, UnknownDataFolderIsLoggedAndStartGoesOn) {
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  Start start;
  test::LogCapture log;
  ASSERT_TRUE(setup_hook(start.app));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 5u) << log.all();
  EXPECT_TRUE(lines[2].starts_with("[varnu_lib::setup][DEBUG] App data dir: Err(\"")) << lines[2];
  EXPECT_EQ(lines[3], "[varnu_lib::git::utils][DEBUG] Failed to get app_data_dir");
  EXPECT_EQ(lines[4],
            "[varnu_lib::setup::store][ERROR] Failed to get app data directory: Failed to get app "
            "data directory");
}

TEST_F(SetupHook, StoreThatCannotBeOpenedIsLoggedAndNothingIsWritten) {
  test::FakeApp app{std::string(manifest::kIdentifier)};  // no store plugin
  test::LogCapture log;
  ASSERT_TRUE(setup_hook(app));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 4u) << log.all();
  EXPECT_EQ(lines[3],
            "[varnu_lib::setup::store][ERROR] Failed to create store: the store plugin is not "
            "registered");
  EXPECT_FALSE(std::filesystem::exists(store_file()));
}

TEST_F(SetupHook, GlobalShortcutRegistrationFailureStopsTheHook) {
  Start start;
  start.app.add_plugin(shell::plugins::make_global_shortcut());
  test::LogCapture log;
  const auto result = setup_hook(start.app);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "plugin global-shortcut is already registered");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[varnu_lib][INFO] Varnu has started."});
  EXPECT_FALSE(std::filesystem::exists(data_dir()));
}

}  // namespace
}  // namespace varnu::setup
