#include <fstream>

#include <gtest/gtest.h>

#include "src/manifest/settings.hpp"
#include "src/setting/commands.hpp"
#include "varnu/shell/store.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/log_capture.hpp"

namespace varnu::setting {
namespace {

class SettingsCommands : public ::testing::Test {
 protected:
  SettingsCommands() { app.add_plugin(shell::store::make_plugin()); }

  std::filesystem::path data_dir() const { return *app.app_data_dir(); }
  shell::store::Store& store() { return **shell::store::open(app, ".setting.dat"); }

  void write_public_key(std::string_view bytes) {
    std::filesystem::create_directories(data_dir() / ".ssh");
    std::ofstream(data_dir() / ".ssh" / "id_ed25519.pub", std::ios::binary) << bytes;
  }

  test::HermeticHome home;
  test::FakeApp app{std::string(manifest::kIdentifier)};
};

TEST_F(SettingsCommands, GetSettingAnswersTheStoredRecordWithTheKeyFileText) {
  ASSERT_TRUE(store().set("setting", to_json({"id-1", true, std::nullopt})));
  write_public_key("ssh-ed25519 AAAAC3 e1@zentrova\n");

  test::LogCapture log;
  const auto got = command_get_setting(app);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (StoredSetting{"id-1", true, "ssh-ed25519 AAAAC3 e1@zentrova\n"}));
  EXPECT_EQ(store().get("setting")->at("ssh_key"), nullptr) << "get_setting never writes";
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{
                "[varnu_lib::setting::command_get_setting][DEBUG] Checking settings..."});
}

TEST_F(SettingsCommands, KeyComesOnlyFromTheKeyFile) {
  ASSERT_TRUE(store().set("setting", to_json({"id-1", false, "stored key"})));
  EXPECT_EQ(command_get_setting(app)->ssh_key, std::nullopt) << "no key file";

  write_public_key("\xff\xfe not text");
  EXPECT_EQ(command_get_setting(app)->ssh_key, std::nullopt) << "key file is not UTF-8";
}

TEST_F(SettingsCommands, GetSettingRejectsAMissingOrUnreadableRecord) {
  EXPECT_EQ(command_get_setting(app).error(),
            CommandError::failed_to_get_store("Setting not found"));

  ASSERT_TRUE(store().set("setting", {{"id", "x"}}));
  EXPECT_EQ(command_get_setting(app).error(),
            CommandError::failed_to_get_store("missing field `haptic_feedback`"));
}

TEST_F(SettingsCommands, UpdateReplacesOnlyTheRecordAndGetReturnsItWithTheFileKey) {
  ASSERT_TRUE(store().set("environment", "Dev"));
  write_public_key("file key");
  test::LogCapture log;
  const StoredSetting sent{"", false, "page key"};
  EXPECT_EQ(command_update_setting(app, sent), sent);
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "[varnu_lib::setting::command_update_setting][DEBUG] Updating setting "
                             "to: StoredSetting { id: \"\", haptic_feedback: false, ssh_key: "
                             "Some(\"page key\") }"});

  EXPECT_EQ(command_get_setting(app), (StoredSetting{"", false, "file key"}));
  EXPECT_EQ(store().get("environment"), "Dev");
  EXPECT_EQ(store().get("setting")->at("ssh_key"), "page key");
}

TEST_F(SettingsCommands, UnknownDataFolder) {
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(command_get_setting(app).error(), CommandError::failed_to_get_app_data_dir());
  EXPECT_EQ(command_update_setting(app, {"a", true, std::nullopt}).error(),
            CommandError::failed_to_get_store("unknown path"));
}

TEST_F(SettingsCommands, IsDebugIsAlwaysFalse) {
  EXPECT_FALSE(command_is_debug());
}

}  // namespace
}  // namespace varnu::setting
