// The program killed at random moments while it saves. The page writes, over and over, the
// settings record (update_setting), a key of its own in the settings store (its store commands),
// the access token (the writer a sign-in calls) and a file of the user's (write_file), each
// version a text whose every byte names it. After each SIGKILL every store is JSON and every
// item holds one whole version, the one it held before or one written since; the program then
// starts again in the same home and reads exactly what the disk holds.
//
// The key pair is killed the same way while the page generates key after key: each kill falls at
// or just after one of the renames a generation makes, and once the program has started again
// the two key files are one pair, the old or a new one, and the old private key is still there
// while the public key on disk is the old one.
//
// The moments come from a seeded schedule, the same in every run, and fall while the program
// works in its folders: the kill follows a drawn number of file system events there, after a
// drawn delay of under a millisecond. Moments drawn on a clock alone would nearly always fall
// between saves, while the page hands the next version over.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "varnu/desktop/desktop_app.hpp"
#include "varnu/test/program.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 6;
constexpr std::uint32_t kScheduleSeed = 20240301;
// The kill follows one of the first so many events in the program's folders once the writers are
// under way, by up to so many microseconds.
constexpr int kMostEvents = 60;
constexpr int kLongestDelayUs = 300;

// A version: the round that wrote it and its number in that round. Round 0 is what the home held
// before the first start.
struct Version {
  int round = 0;
  int number = 0;
  friend bool operator==(const Version&, const Version&) = default;
};

std::string to_text(const Version& version) {
  return "r" + std::to_string(version.round) + " v" + std::to_string(version.number);
}

// What is written, and how many times each version repeats its tag: large enough that a save
// takes a while, so that kills land inside saves too.
struct Item {
  std::string_view word;
  int repeats;
};
constexpr Item kNotes{"notes", 25'000};
constexpr Item kSettingId{"id", 1};
constexpr Item kSshKey{"key", 5'000};
constexpr Item kEnvironment{"environment", 1'000};
constexpr Item kToken{"token", 2'000};

// "<word> r<round> v<number>;" as many times as the item repeats it.
std::string text_of(const Item& item, const Version& version) {
  const std::string tag = std::string(item.word) + " " + to_text(version) + ";";
  std::string text;
  text.reserve(tag.size() * static_cast<std::size_t>(item.repeats));
  for (int i = 0; i < item.repeats; ++i) text += tag;
  return text;
}

// The version `text` is whole of, or what is wrong with it.
std::expected<Version, std::string> whole_version(const Item& item, std::string_view text) {
  const auto fault = [&](std::string_view what) {
    return std::unexpected(std::string(item.word) + ": " + std::string(what) + " (" +
                           std::to_string(text.size()) + " bytes, beginning \"" +
                           std::string(text.substr(0, 40)) + "\")");
  };
  const std::string prefix = std::string(item.word) + " r";
  if (!text.starts_with(prefix)) return fault("no version tag");
  Version version;
  const char* at = text.data() + prefix.size();
  const char* end = text.data() + text.size();
  auto read = std::from_chars(at, end, version.round);
  if (read.ec != std::errc() || end - read.ptr < 2 || std::string_view(read.ptr, 2) != " v") {
    return fault("no version tag");
  }
  read = std::from_chars(read.ptr + 2, end, version.number);
  if (read.ec != std::errc()) return fault("no version tag");
  if (text != text_of(item, version)) return fault("not one whole version");
  return version;
}

// The same of a JSON value, which must be a text.
std::expected<Version, std::string> whole_json_version(const Item& item, const Json& value) {
  if (!value.is_string()) return std::unexpected(std::string(item.word) + ": no text");
  return whole_version(item, std::string_view(value.get_ref<const std::string&>()));
}

// What every item held at one time.
using Held = std::map<std::string, Version>;

Held first_versions() {
  return {{"notes", {}}, {"setting", {}}, {"environment", {}}, {"token", {}}};
}

Json stored_setting(const Version& version) {
  return {{"id", text_of(kSettingId, version)},
          {"haptic_feedback", version.number % 2 == 0},
          {"ssh_key", text_of(kSshKey, version)}};
}

// The settings record's version: its id, its flag and its key must be of one.
std::expected<Version, std::string> setting_version(const Json& record) {
  if (!record.is_object()) return std::unexpected("setting: no record");
  auto version = whole_json_version(kSettingId, record.value("id", Json()));
  if (!version) return version;
  const auto key = whole_json_version(kSshKey, record.value("ssh_key", Json()));
  if (!key) return key;
  if (*key != *version || record.value("haptic_feedback", Json()) != (version->number % 2 == 0)) {
    return std::unexpected("setting: a record of two versions");
  }
  return version;
}

void write_text(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

class Home {
 public:
  explicit Home(const fs::path& data) : data_(data) {}

  const fs::path& data() const { return data_; }
  fs::path settings() const { return data_ / ".setting.dat"; }
  fs::path account() const { return data_ / ".account.dat"; }
  fs::path notes() const { return data_ / "site" / "notes.txt"; }

  // The home as it is before the first start: every item at its first version.
  void prepare() const {
    fs::create_directories(notes().parent_path());
    write_text(
        settings(),
        Json{{"setting", stored_setting({})}, {"environment", text_of(kEnvironment, {})}}.dump());
    write_text(account(), Json{{"access_token", text_of(kToken, {})}}.dump());
    write_text(notes(), text_of(kNotes, {}));
  }

  // What the disk holds; a store that is no JSON object, or an item that is not one whole
  // version, fails the test.
  Held read() const {
    Held held;
    const auto take = [&held](const std::string& name, std::expected<Version, std::string> got) {
      if (got) {
        held[name] = *got;
      } else {
        ADD_FAILURE() << got.error();
      }
    };
    const Json settings_store = Json::parse(read_file(settings()), nullptr, false);
    const Json account_store = Json::parse(read_file(account()), nullptr, false);
    EXPECT_TRUE(settings_store.is_object()) << settings() << " is no JSON object";
    EXPECT_TRUE(account_store.is_object()) << account() << " is no JSON object";
    if (settings_store.is_object()) {
      take("setting", setting_version(settings_store.value("setting", Json())));
      take("environment",
           whole_json_version(kEnvironment, settings_store.value("environment", Json())));
    }
    if (account_store.is_object()) {
      take("token", whole_json_version(kToken, account_store.value("access_token", Json())));
    }
    take("notes", whole_version(kNotes, read_file(notes())));
    return held;
  }

 private:
  fs::path data_;
};

// Changes in folders, as the kernel reports them.
class FolderEvents {
 public:
  // Everything but reads by default: the program reads nothing while it saves.
  explicit FolderEvents(const std::vector<fs::path>& folders,
                        std::uint32_t kinds = IN_ALL_EVENTS & ~(IN_ACCESS | IN_CLOSE_NOWRITE))
      : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    EXPECT_GE(fd_, 0) << "no inotify";
    for (const auto& folder : folders) {
      EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), kinds), 0) << folder;
    }
  }
  ~FolderEvents() { ::close(fd_); }
  FolderEvents(const FolderEvents&) = delete;
  FolderEvents& operator=(const FolderEvents&) = delete;

  // Waits until `count` events have come in all; false when none came for `quiet`.
  bool wait_for(int count, std::chrono::milliseconds quiet) {
    alignas(inotify_event) char buffer[16 * 1024];
    while (seen_ < count) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(quiet.count())) <= 0) return false;
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got; ++seen_) {
        at += static_cast<ssize_t>(sizeof(inotify_event) +
                                   reinterpret_cast<const inotify_event*>(buffer + at)->len);
      }
    }
    return true;
  }

 private:
  int fd_;
  int seen_ = 0;
};

// Starts the writers in the page, each in a loop of its own: the file back to back, the stores
// with pauses around the store's save delay, so that saves happen between changes.
void start_writers(const DesktopApp& app, int round, const fs::path& notes) {
  app.run(R"JS(
    const [round, notesPath, repeats] = arguments;
    const v = window.__varnu;
    const text = (word, number) => `${word} r${round} v${number};`.repeat(repeats[word]);
    const writes = (window.__writes = { notes: 0, stores: 0, faults: [] });
    const fault = (what) => (error) => writes.faults.push(`${what}: ${JSON.stringify(error)}`);
    (async () => {
      for (let n = 1; ; ++n) {
        const answer = await v.invoke("write_file", { filePath: notesPath, content: text("notes", n) });
        if (answer !== "OK") fault("write_file")(answer);
        writes.notes = n;
      }
    })().catch(fault("write_file"));
    (async () => {
      const settings = await v.invoke("plugin:store|load", { path: ".setting.dat" });
      for (let n = 1; ; ++n) {
        const storedSetting = { id: text("id", n), haptic_feedback: n % 2 === 0, ssh_key: text("key", n) };
        await v.invoke("update_setting", { storedSetting });
        await v.invoke("plugin:store|set", { rid: settings, key: "environment", value: text("environment", n) });
        await v.invoke("probe_store_token", { token: text("token", n) });
        writes.stores = n;
        await new Promise((done) => setTimeout(done, 40 + ((n * 53) % 160)));
      }
    })().catch(fault("stores"));
    return true;
  )JS",
          Json::array({round,
                       notes.string(),
                       {{"notes", kNotes.repeats},
                        {"id", kSettingId.repeats},
                        {"key", kSshKey.repeats},
                        {"environment", kEnvironment.repeats},
                        {"token", kToken.repeats}}}));
}

// The started program reads what the disk holds.
void expect_program_reads(const DesktopApp& app, const Held& held, const fs::path& notes) {
  const Outcome setting = app.invoke("get_setting");
  ASSERT_TRUE(setting.ok) << setting.value.dump();
  // The key of the answer is the public key file's, which the home has none of.
  Json record = setting.value;
  record["ssh_key"] = text_of(kSshKey, held.at("setting"));
  EXPECT_EQ(setting_version(record), held.at("setting")) << "get_setting";

  const Json stores = app.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    const v = window.__varnu;
    const get = (path, key) => v.invoke("plugin:store|load", { path })
      .then((rid) => v.invoke("plugin:store|get", { rid, key }))
      .then(([value]) => value);
    Promise.all([get(".setting.dat", "environment"), get(".account.dat", "access_token")])
      .then(([environment, token]) => done({ environment, token }), (error) => done({ error }));
  )JS");
  EXPECT_EQ(whole_json_version(kEnvironment, stores.value("environment", Json())),
            held.at("environment"))
      << "the page's own key";
  EXPECT_EQ(whole_json_version(kToken, stores.value("token", Json())), held.at("token"))
      << "the access token";

  const Outcome content = app.invoke("get_file_content", {{"filePath", notes.string()}});
  ASSERT_TRUE(content.ok) << content.value.dump().substr(0, 200);
  EXPECT_EQ(whole_json_version(kNotes, content.value), held.at("notes")) << "get_file_content";
}

TEST(KillAtAnyMoment, EveryStoreAndFileHoldsOneWholeVersionAndTheProgramStartsAgain) {
  std::unique_ptr<Home> home;
  DesktopApp app(bridge_probe_binary(), [&home](const test::HermeticHome& hermetic) {
    home = std::make_unique<Home>(hermetic.data_home() / VARNU_TEST_IDENTIFIER);
    home->prepare();
  });
  Held before = first_versions();
  std::mt19937 schedule(kScheduleSeed);

  for (int round = 1; round <= kRounds; ++round) {
    const int events = std::uniform_int_distribution<int>(1, kMostEvents)(schedule);
    const auto delay =
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, kLongestDelayUs)(schedule));
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(delay.count()) +
                 " us after event " + std::to_string(events) + " in its folders");
    expect_program_reads(app, before, home->notes());
    if (testing::Test::HasFatalFailure()) return;

    start_writers(app, round, home->notes());
    ASSERT_TRUE(app.wait_until(
        "const w = window.__writes; return w.notes > 0 && w.stores > 0 || w.faults.length > 0;"));
    const Json writes = app.run("return window.__writes;");
    ASSERT_EQ(writes.value("faults", Json::array()), Json::array());
    FolderEvents saving({home->data(), home->notes().parent_path()});
    app.kill([&] {
      EXPECT_TRUE(saving.wait_for(events, DesktopApp::kPatience)) << "the writers stopped";
      std::this_thread::sleep_for(delay);
    });

    const Held after = home->read();
    for (const auto& [name, version] : after) {
      const bool whole_old_or_new =
          version == before.at(name) || (version.round == round && version.number > 0);
      EXPECT_TRUE(whole_old_or_new) << name << " holds " << to_text(version) << ", not "
                                    << to_text(before.at(name)) << " or one of round " << round;
    }
    if (testing::Test::HasFailure()) return;
    std::cout << "round " << round << ": notes " << to_text(after.at("notes")) << ", setting "
              << to_text(after.at("setting")) << ", environment "
              << to_text(after.at("environment")) << ", token " << to_text(after.at("token"))
              << "\n";
    before = after;
    app.start();
  }
  expect_program_reads(app, before, home->notes());
  // A store the program could not read at start would have been replaced by a fresh record.
  EXPECT_EQ(app.log().find("Failed to deserialize setting"), std::string::npos);
  EXPECT_EQ(app.log().find("No stored setting found"), std::string::npos);
}

// The key pair on disk: the two files' texts.
struct KeyPair {
  std::string private_key;
  std::string public_key;
  friend bool operator==(const KeyPair&, const KeyPair&) = default;
};

KeyPair key_pair_in(const fs::path& folder) {
  return {read_file(folder / "id_ed25519"), read_file(folder / "id_ed25519.pub")};
}

// The public key OpenSSH derives from the private key file: "ssh-ed25519 <base64>".
std::string public_key_of(const fs::path& private_key) {
  const auto derived = test::run_to_end({"ssh-keygen", "-y", "-P", "", "-f", private_key});
  std::string line = derived.output;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

TEST(KillAtAnyMoment, TheKeyPairIsOneWholePairOldOrNew) {
  constexpr int kKeyRounds = 10;
  // A generation renames five times; the kills walk over the renames of two generations.
  constexpr int kRenamesPerGeneration = 5;
  constexpr int kLongestKeyDelayUs = 200;
  const Json id = "0000000a-0000-4000-8000-000000000000";
  std::unique_ptr<Home> home;
  DesktopApp app(bridge_probe_binary(), [&home](const test::HermeticHome& hermetic) {
    home = std::make_unique<Home>(hermetic.data_home() / VARNU_TEST_IDENTIFIER);
    home->prepare();
  });
  const fs::path keys = home->data() / ".ssh";
  const Outcome first = app.invoke("generate_ssh_key", {{"id", id}});
  ASSERT_TRUE(first.ok) << first.value.dump();
  KeyPair before = key_pair_in(keys);
  std::mt19937 schedule(kScheduleSeed);

  for (int round = 1; round <= kKeyRounds; ++round) {
    const int renames = 1 + (round - 1) % (2 * kRenamesPerGeneration);
    const auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<int>(0, kLongestKeyDelayUs)(schedule));
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(delay.count()) +
                 " us after rename " + std::to_string(renames) + " in the key folder");
    // Counted from the round's first generation on, so that the kills walk over its renames and
    // those of the next.
    FolderEvents renaming({keys}, IN_MOVED_TO);
    app.run(R"JS(
      const [id] = arguments;
      (async () => {
        for (;;) await window.__varnu.invoke("generate_ssh_key", { id });
      })();
      return true;
    )JS",
            Json::array({id}));
    app.kill([&] {
      EXPECT_TRUE(renaming.wait_for(renames, DesktopApp::kPatience)) << "the generations stopped";
      std::this_thread::sleep_for(delay);
    });

    app.start();
    // Reading the key finishes whatever the kill cut short.
    const Outcome setting = app.invoke("get_setting");
    ASSERT_TRUE(setting.ok) << setting.value.dump();
    const KeyPair after = key_pair_in(keys);
    EXPECT_EQ(setting.value.value("ssh_key", Json()), after.public_key);
    EXPECT_EQ(public_key_of(keys / "id_ed25519") + " e10@",
              after.public_key.substr(0, after.public_key.find('@') + 1))
        << "the two files are one pair";
    if (after.public_key == before.public_key) {
      EXPECT_EQ(after.private_key, before.private_key) << "the old pair, whole";
    } else {
      EXPECT_NE(after.private_key, before.private_key) << "a new pair, whole";
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(keys)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"id_ed25519", "id_ed25519.pub"}))
        << "nothing of a cut-short generation is left";
    if (testing::Test::HasFailure()) return;
    std::cout << "round " << round << ": " << (after == before ? "the old pair" : "a new pair")
              << "\n";
    before = after;
  }
}

}  // namespace
}  // namespace varnu::desktop
