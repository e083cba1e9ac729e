/*
 * Runs the key-value store against real files, through a fake application whose data folder the
 * fixture's helpers read and write directly. A change made with set reaches the file some time
 * later, so a test polls the file, or forces the write with save or the application's exit.
 * Several tests first put the file in a special state: broken or deeply nested text, a folder in
 * its place, a size limit on writes. The last tests check which paths may be opened, with stricter
 * rules for a page than for the back end.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "varnu/shell/store.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/file_replacements.hpp"
#include "varnu/test/log_capture.hpp"

namespace varnu::shell::store {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() { app.add_plugin(make_plugin()); }

  // Dereferences the result unchecked, so it is for tests in which the data folder is known; the
  // test that unsets HOME does not call it.
  std::filesystem::path data_dir() const { return *app.app_data_dir(); }
  std::filesystem::path file() const { return data_dir() / ".setting.dat"; }
  std::shared_ptr<Store> open_store(const std::filesystem::path& path = ".setting.dat") {
    auto store = open(app, path);
    // EXPECT, since an ASSERT needs a function that returns void.
    EXPECT_TRUE(store) << store.error();
    return *store;
  }
  // Parsing throws when the file is missing or incomplete. Saves replace the file by a rename, so
  // once it exists it can be read whole.
  Json read_file() const {
    std::ifstream in(file());
    return Json::parse(in);
  }
  void write_file(std::string_view text) const {
    std::filesystem::create_directories(data_dir());
    std::ofstream(file()) << text;
  }
  // Answers false at the limit instead of failing, so callers assert on it. It tells that a file
  // exists, not which save wrote it: with an older file in place it returns at once, and a test
  // after a later save must poll the content.
  bool wait_for_file(std::chrono::milliseconds limit = 5s) const {
    for (auto start = Clock::now(); Clock::now() - start < limit;) {
      if (std::filesystem::exists(file())) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  std::vector<std::string> folder_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data_dir())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before the application, so it is set up first and torn down last.
  test::HermeticHome home;
  test::FakeApp app;
};

TEST_F(StoreTest, ABurstOfChangesIsWrittenOnceAfterTheLastChange) {
  auto store = open_store();
  std::filesystem::create_directories(data_dir());
  test::FileReplacements saves(data_dir(), ".setting.dat");
  // Measured from the change itself: a sleep after it may take longer than asked on a busy
  // machine, and the save is due a fixed time after the change, not after the sleep.
  Clock::time_point last_change;
  // The changes come 10 ms apart, well inside the 85 ms checked below, so each one has to restart
  // the wait.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(store->set("count", i));
    last_change = Clock::now();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(wait_for_file());
  EXPECT_GE(Clock::now() - last_change, 85ms) << "written before the wait after the last change";
  EXPECT_EQ(read_file(), Json({{"count", 4}}));
  {
    std::ifstream in(file());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The exact text: two spaces of indentation and no newline at the end.
    EXPECT_EQ(text, "{\n  \"count\": 4\n}");
  }

  // A change made now is saved after any second write of the burst would have been: the saves
  // counted once it is in the file are the burst's and its own.
  ASSERT_TRUE(store->set("marker", true));
  const Json marked = {{"count", 4}, {"marker", true}};
  // One save is expected for the burst and one for the marker. If the burst were written twice,
  // the file would still lack the marker at two saves, the loop would wait for a third, and the
  // count below would be 3.
  for (int seen = 1; read_file() != marked; ++seen) ASSERT_TRUE(saves.wait_for(seen + 1));
  EXPECT_EQ(saves.seen(), 2) << "the burst was written more than once";
}

TEST_F(StoreTest, SavesCreateAPrivateFolderAndFile) {
  ASSERT_TRUE(open_store()->set("k", "v"));
  ASSERT_TRUE(wait_for_file());
  struct stat folder {
  }, saved{};
  ASSERT_EQ(::stat(data_dir().c_str(), &folder), 0);
  ASSERT_EQ(::stat(file().c_str(), &saved), 0);
  // The mask drops the file type bits. Default modes under a umask of 022 would give 0755 and 0644
  // and fail here.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(saved.st_mode & 0777, 0600u);
}

TEST_F(StoreTest, ExitSavesAChangeMadeJustBefore) {
  ASSERT_TRUE(open_store()->set("environment", "Dev"));
  app.exit();
  // Read without waiting: exit must have finished the write before it returns.
  EXPECT_EQ(read_file(), Json({{"environment", "Dev"}}));
}

TEST_F(StoreTest, OneStorePerResolvedPath) {
  auto by_name = open_store(".setting.dat");
  auto by_path = open_store(file());
  // The folder "sub" is not created, so resolving the path has to cope with a part that does not
  // exist.
  auto by_odd_path = open_store(data_dir() / "sub" / ".." / ".setting.dat");
  // Compares pointers, not content: the three paths must give the very same store.
  EXPECT_EQ(by_name, by_path);
  EXPECT_EQ(by_name, by_odd_path);
  EXPECT_NE(by_name, open_store(".account.dat"));
}

// `levels` arrays, each the only element of the one around it.
Json nested_arrays(int levels) {
  Json value = Json::array();
  // For example, 3 levels give [[[]]]. Json::array is spelled out because a braced list of one
  // element may be taken as a copy of that element.
  for (int level = 1; level < levels; ++level) value = Json::array({std::move(value)});
  return value;
}

TEST_F(StoreTest, LoadsAnObjectAndTreatsAnythingElseAsEmpty) {
  const std::vector<std::pair<std::string, Json>> cases = {
      {R"({"environment":"Dev","setting":{"id":"x"}})",
       Json({{"environment", "Dev"}, {"setting", {{"id", "x"}}}})},
      {R"({"environment": broken)", Json::object()},
      {R"(["not", "an object"])", Json::object()},
      {"", Json::object()},
      // Nested deeper than any value the page can store: read as empty, not copied level by
      // level until the stack runs out.
      {R"({"x":)" + std::string(50'000, '[') + std::string(50'000, ']') + "}", Json::object()},
      {R"({"x":)" + std::string(126, '[') + std::string(126, ']') + "}",
       Json({{"x", nested_arrays(126)}})},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    write_file(text);
    // A new application for each text, since an open store does not read its file again and the
    // same application would hand back the store of the first round.
    test::FakeApp fresh;
    fresh.add_plugin(make_plugin());
    auto store = *open(fresh, ".setting.dat");
    Json content = Json::object();
    for (const auto& [key, value] : store->entries()) content[key] = value;
    EXPECT_EQ(content, expected);
  }
}

TEST_F(StoreTest, ReloadReadsTheFileAgainAndADeletedFileIsWrittenAgain) {
  write_file(R"({"a":1})");
  auto store = open_store();
  write_file(R"({"b":2})");
  EXPECT_EQ(store->get("a"), 1) << "an open store does not read the file again";
  store->reload();
  EXPECT_EQ(store->get("a"), std::nullopt);
  EXPECT_EQ(store->get("b"), 2);

  // The next save writes the whole content held in memory, so "b" returns to the file along with
  // "c".
  std::filesystem::remove(file());
  ASSERT_TRUE(store->set("c", 3));
  ASSERT_TRUE(wait_for_file());
  EXPECT_EQ(read_file(), Json({{"b", 2}, {"c", 3}}));
}

// A write that the system cuts short (here: the file size limit, as on a full disk) must leave
// the old file whole and no temporary file behind.
TEST_F(StoreTest, AnInterruptedSaveKeepsTheOldFile) {
  write_file(R"({"setting":"old"})");
  auto store = open_store();
  // Far larger than the 100 bytes allowed below, while the old file is well under them.
  ASSERT_TRUE(store->set("setting", std::string(4096, 'x')));

  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Lowers just the soft limit: an unprivileged process could not raise a lowered hard limit
  // again.
  small.rlim_cur = 100;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
  // process. The limit covers the whole process, so it is put back before anything is checked.
  const auto saved = store->save();
  ::setrlimit(RLIMIT_FSIZE, &old_limit);

  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("cannot write"), std::string::npos) << saved.error();
  EXPECT_EQ(read_file(), Json({{"setting", "old"}}));
  EXPECT_EQ(folder_entries(), std::vector<std::string>{".setting.dat"});
}

TEST_F(StoreTest, AFailedSaveIsLoggedAndRetriedByTheNextChangeAndAtExit) {
  auto store = open_store();
  std::filesystem::create_directories(file());  // a folder where the file belongs: rename fails
  test::LogCapture log;
  ASSERT_TRUE(store->set("a", 1));
  // The save runs after set has returned, so its failure shows up in the log and not in the result
  // of set.
  for (auto start = Clock::now(); log.lines().empty() && Clock::now() - start < 5s;) {
    std::this_thread::sleep_for(5ms);
  }
  const std::string failure = "[varnu_shell::plugins::store][ERROR] failed to save store " +
                              file().string() + " with error cannot replace " + file().string() +
                              ": Is a directory";
  ASSERT_EQ(log.lines(), std::vector<std::string>{failure});

  std::filesystem::remove(file());
  ASSERT_TRUE(store->set("b", 2));
  ASSERT_TRUE(wait_for_file());
  // The value whose save failed was kept in memory and is written with the next change.
  EXPECT_EQ(read_file(), Json({{"a", 1}, {"b", 2}}));

  std::filesystem::remove(file());
  std::filesystem::create_directories(file());
  // Nothing has changed since the last good save, yet exit writes again and so meets the folder.
  app.exit();
  EXPECT_EQ(log.lines().size(), 2u) << "the exit save failure is logged too";
  EXPECT_EQ(log.lines().back(), failure);
}

// Text that is not UTF-8 cannot be written to the file: the store refuses it when it is set, and
// goes on saving every later change.
TEST_F(StoreTest, TextThatIsNotUtf8IsRefusedAndLaterChangesAreSaved) {
  auto store = open_store();
  ASSERT_TRUE(store->set("kept", "value"));
  // The bytes ff and fe occur nowhere in valid UTF-8.
  const std::string bad = "token\xff\xfe";
  // Bad text as a value, deep inside a value, and as a key.
  const std::vector<std::pair<std::string, Json>> refused = {
      {"access_token", bad},
      {"nested", Json({{"list", Json::array({1, bad})}})},
      {bad, "value"},
  };
  for (const auto& [key, value] : refused) {
    const auto set = store->set(key, value);
    ASSERT_FALSE(set);
    EXPECT_NE(set.error().find("not valid UTF-8"), std::string::npos) << set.error();
  }
  EXPECT_EQ(store->keys(), std::vector<std::string>{"kept"});

  ASSERT_TRUE(store->set("later", "saved"));
  ASSERT_TRUE(wait_for_file());
  // The file may already exist from a save that held just "kept", so this waits for the content.
  for (auto start = Clock::now(); !read_file().contains("later") && Clock::now() - start < 5s;) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(read_file(), Json({{"kept", "value"}, {"later", "saved"}}));
}

TEST_F(StoreTest, BackEndPathsOutsideTheDataFolderAreRefused) {
  std::filesystem::create_directories(data_dir());
  test::TempDir elsewhere;
  // A path through this link looks as if it were inside the data folder; it is caught only when
  // links are resolved.
  std::filesystem::create_directory_symlink(elsewhere.path(), data_dir() / "link");
  for (const std::filesystem::path& path :
       {std::filesystem::path("../outside.dat"), std::filesystem::path("/etc/passwd"),
        data_dir() / ".." / "x.dat", data_dir() / "link" / "x.dat", std::filesystem::path("."),
        data_dir()}) {
    SCOPED_TRACE(path.string());
    const auto opened = open(app, path);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(),
              "store path " + path.string() + " lies outside the application data folder");
  }
}

TEST_F(StoreTest, PagePathsAreBareStoreNames) {
  EXPECT_EQ(resolve_page_path(app, ".setting.dat"), data_dir() / ".setting.dat");
  EXPECT_EQ(resolve_page_path(app, ".account.dat"), data_dir() / ".account.dat");
  // Refused are empty names, paths with a separator, even a trailing one, other endings, and the
  // bare ending ".dat".
  for (const std::string name : {"", "..", "../.setting.dat", "sub/.setting.dat", "/tmp/x.dat",
                                 ".setting.json", ".dat", "x.dat/"}) {
    SCOPED_TRACE(name);
    const auto resolved = resolve_page_path(app, name);
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error(), "store path " + Json(name).dump() +
                                    " refused: a page opens only store files such as "
                                    "\".setting.dat\" directly in the application data folder");
  }
}

TEST_F(StoreTest, UnknownDataFolderGivesUnknownPath) {
  // Both are unset, because either one is enough to derive a data folder.
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(open(app, ".setting.dat").error(), "unknown path");
  EXPECT_EQ(resolve_page_path(app, ".setting.dat").error(), "unknown path");
}

}  // namespace
}  // namespace varnu::shell::store
