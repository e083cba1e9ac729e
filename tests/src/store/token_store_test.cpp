/*
 * Checks how the access token is stored and removed: the tests call store_token and remove_token
 * on a fake app in a fresh home, then compare the page's store, the file on disk and the captured
 * log with what is expected. Where the file's content is compared, app.exit() comes first. The
 * failure cases are a file that cannot be parsed, a token that is not valid UTF-8 and an
 * environment that names no data folder.
 */
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "src/manifest/settings.hpp"
#include "src/store/token.hpp"
#include "varnu/shell/store.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/log_capture.hpp"

namespace varnu::store {
namespace {

namespace fs = std::filesystem;

class TokenStore : public ::testing::Test {
 protected:
  TokenStore() { app.add_plugin(shell::store::make_plugin()); }

  fs::path data_dir() const { return *app.app_data_dir(); }
  fs::path file() const { return data_dir() / ".account.dat"; }
  // The same store the page's store commands reach.
  shell::store::Store& page_store() { return **shell::store::open(app, ".account.dat"); }

  shell::Json file_content() const {
    std::ifstream in(file());
    // Exceptions are off, so a missing or broken file gives a discarded value and a failed
    // comparison rather than a throw.
    return shell::Json::parse(in, nullptr, false);
  }
  static unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
    return info.st_mode & 0777;
  }

  // Declared before `app`, so the variables point into the temporary folder when the app is made,
  // and the folder outlives the app.
  test::HermeticHome home;
  test::FakeApp app{std::string(manifest::kIdentifier)};
};

TEST_F(TokenStore, AStoredTokenIsSeenAtOnceAndIsOnDiskAfterExitPrivately) {
  test::LogCapture log;
  // The blanks and the tab would show any trimming.
  store_token(app, " tok\tA ");
  EXPECT_EQ(page_store().get("access_token"), " tok\tA ") << "set unchanged, before any write";
  store_token(app, "tok B");
  EXPECT_EQ(page_store().get("access_token"), "tok B");
  app.exit();

  EXPECT_EQ(file_content(), shell::Json({{"access_token", "tok B"}}));
  EXPECT_EQ(mode_of(file()), 0600u);
  EXPECT_EQ(mode_of(data_dir()), 0700u);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[varnu_lib::store::store_token][DEBUG] Access token is stored.",
                             "[varnu_lib::store::store_token][DEBUG] Access token is stored."}));
}

TEST_F(TokenStore, RemovingTakesOnlyTheTokenAndIsLoggedAlsoWhenNothingWasThere) {
  ASSERT_TRUE(page_store().set("access_token", "tok"));
  ASSERT_TRUE(page_store().set("other", 1));
  test::LogCapture log;
  remove_token(app);
  EXPECT_FALSE(page_store().has("access_token"));
  // The second removal finds no token and must log the same line again.
  remove_token(app);
  app.exit();

  EXPECT_EQ(file_content(), shell::Json({{"other", 1}}));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[varnu_lib::store::remove_token][DEBUG] Access token is removed.",
                             "[varnu_lib::store::remove_token][DEBUG] Access token is removed."}));
}

TEST_F(TokenStore, ACorruptFileReadsAsEmptyAndIsReplacedByTheToken) {
  fs::create_directories(data_dir());
  // The closing brace is left out on purpose, so the text is not valid JSON.
  std::ofstream(file()) << "{\"access_token\": \"old\"";
  remove_token(app);
  store_token(app, "new");
  app.exit();
  EXPECT_EQ(file_content(), shell::Json({{"access_token", "new"}}));
}

TEST_F(TokenStore, ATokenTheStoreRefusesIsNotKeptAndOnlyTheErrorIsLogged) {
  ASSERT_TRUE(page_store().set("access_token", "old"));
  test::LogCapture log;
  // The bytes 0xff and 0xfe never occur in UTF-8; the old token must survive the refusal.
  store_token(app, "tok-\xff\xfe");
  EXPECT_EQ(page_store().get("access_token"), "old");
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "[varnu_lib::store::store_token][ERROR] Error storing access token."}));
}

TEST_F(TokenStore, WithoutADataFolderOnlyTheErrorsAreLogged) {
  // These override the fixture's variables and put them back when the test body ends, before the
  // fixture restores its own.
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  test::LogCapture log;
  store_token(app, "secret-token");
  remove_token(app);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "[varnu_lib::store::store_token][ERROR] Error storing access token.",
                "[varnu_lib::store::remove_token][ERROR] Error removing access token."}));
}

}  // namespace
}  // namespace varnu::store
