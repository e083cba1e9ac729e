#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <limits>
#include <set>
#include <tuple>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/editor/commands.hpp"
#include "varnu/test/child_process.hpp"
#include "varnu/test/folder_chain.hpp"
#include "varnu/test/huge_file.hpp"
#include "workspace_fixture.hpp"

namespace varnu::editor {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::read_file;

void write(const fs::path& path, std::string_view content) {
  std::ofstream(path, std::ios::binary) << content;
}

using Entry = std::tuple<std::string, std::string, std::string>;  // name, kind, path

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct Owner {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  bool operator==(const Owner&) const = default;
};

Owner owner_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

std::ostream& operator<<(std::ostream& out, const Owner& owner) {
  return out << owner.uid << ":" << owner.gid << " " << std::oct << owner.mode << std::dec;
}

std::set<Entry> entries_of(const std::string& listing) {
  std::set<Entry> entries;
  for (const auto& item : nlohmann::json::parse(listing)) {
    EXPECT_EQ(item.size(), 3u);
    entries.emplace(item.at("name"), item.at("kind"), item.at("path"));
  }
  return entries;
}

// A workspace with one repository, the stores beside it, and a folder outside the workspace that
// links in the repository point to.
class FileCommands : public ::testing::Test, public test::WorkspaceTest {
 protected:
  void SetUp() override {
    ws = make_workspace();
    repo = ws / "repo";
    outside = home().home() / "outside";
    fs::create_directories(repo / "src" / "deep");
    fs::create_directories(repo / "empty");
    fs::create_directories(outside);
    fs::create_directories(ws / ".ssh");
    write(ws / ".setting.dat", "{\"settings\":1}");
    write(ws / ".account.dat", "{\"access_token\":\"t\"}");
    write(ws / ".ssh" / "id_ed25519", "private key");
    write(outside / "secret.txt", "outside secret");
    write(repo / "a.txt", "hello");
    write(repo / ".hidden", "dot");
    write(repo / "blank.txt", "");
    write(repo / "image.png", std::string("\x89PNG\r\n\x1A\n\0\0", 10));
    write(repo / "src" / "deep" / "n.txt", "nested");
    fs::create_directory_symlink("src", repo / "link-to-dir");
    fs::create_symlink("a.txt", repo / "link-to-file");
    fs::create_symlink(outside / "secret.txt", repo / "out-file");
    fs::create_directory_symlink(outside, repo / "out-dir");
    fs::create_symlink(ws / ".setting.dat", repo / "store");
    fs::create_directory_symlink(ws / ".ssh", repo / "ssh");
    fs::create_symlink(outside / "not-yet.txt", repo / "dangling-out");
  }

  std::string at(const fs::path& path) const { return path.string(); }

  fs::path ws, repo, outside;
};

TEST_F(FileCommands, OpenFolderListsEveryEntryWithThePagesPrefix) {
  LogCapture logs;
  testing::internal::CaptureStdout();
  auto listing = open_folder(at(repo) + "/");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "new path " + at(repo) + "/\n");
  ASSERT_TRUE(listing.has_value()) << listing.error();
  const std::string p = at(repo) + "/";
  const std::set<Entry> expected = {
      {"a.txt", "file", p + "a.txt"},
      {".hidden", "file", p + ".hidden"},
      {"blank.txt", "file", p + "blank.txt"},
      {"image.png", "file", p + "image.png"},
      {"src", "directory", p + "src"},
      {"empty", "directory", p + "empty"},
      {"link-to-dir", "file", p + "link-to-dir"},
      {"link-to-file", "file", p + "link-to-file"},
      {"out-file", "file", p + "out-file"},
      {"out-dir", "file", p + "out-dir"},
      {"store", "file", p + "store"},
      {"ssh", "file", p + "ssh"},
      {"dangling-out", "file", p + "dangling-out"},
  };
  EXPECT_EQ(entries_of(*listing), expected);
  // Compact, keys in the record's order.
  EXPECT_NE(listing->find(R"({"name":"src","kind":"directory","path":")" + p + "src\"}"),
            std::string::npos);
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::editor::command",
                     "open_folder called with folder_path: " + p));
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::editor::command",
                     "open_folder result: " + *listing));
}

// A folder named with terminal controls: the standard output line shows them escaped, so the
// name can neither retitle the terminal nor start a forged line.
TEST_F(FileCommands, OpenFolderEscapesControlsInTheNewPathLine) {
  const std::string name = "t\x1b]0;owned\x07\r\nnew path /etc\xc2\x9b";
  fs::create_directories(repo / name);
  testing::internal::CaptureStdout();
  auto listing = open_folder(at(repo / name) + "/");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "new path " + at(repo) + "/t\\u{1b}]0;owned\\u{7}\\r\\nnew path /etc\\u{9b}/\n");
  ASSERT_TRUE(listing.has_value()) << listing.error();
}

TEST_F(FileCommands, OpenFolderInsertsNoSeparator) {
  auto listing = open_folder(at(repo / "src"));
  ASSERT_TRUE(listing.has_value());
  const std::set<Entry> expected = {{"deep", "directory", at(repo / "src") + "deep"}};
  EXPECT_EQ(entries_of(*listing), expected);
  EXPECT_EQ(open_folder(at(repo / "empty") + "/").value(), "[]");
}

TEST_F(FileCommands, OpenFolderNamesThatAreNotUtf8BecomeError) {
  write(repo / "empty" / "bad\xFFname", "x");
  write(repo / "empty" / "quote\"back\\slash", "x");
  auto listing = open_folder(at(repo / "empty") + "/");
  ASSERT_TRUE(listing.has_value());
  const std::string p = at(repo / "empty") + "/";
  const std::set<Entry> expected = {{"ERROR", "file", p + "ERROR"},
                                    {"quote\"back\\slash", "file", p + "quote\"back\\slash"}};
  EXPECT_EQ(entries_of(*listing), expected);
}

TEST_F(FileCommands, OpenFolderRejectsWhatCannotBeListed) {
  for (const auto& path : {at(repo / "missing") + "/", at(repo / "a.txt") + "/"}) {
    auto listing = open_folder(path);
    ASSERT_FALSE(listing.has_value()) << path;
    EXPECT_TRUE(listing.error().starts_with("Cannot open folder: ")) << listing.error();
  }
}

TEST_F(FileCommands, GetFileContentReadsOnlyUtf8RegularFiles) {
  mkfifo(at(repo / "pipe").c_str(), 0600);
  test::make_file_larger_than_memory(repo / "huge.txt");
  const std::pair<fs::path, std::optional<std::string>> cases[] = {
      {repo / "a.txt", "hello"},
      {repo / "blank.txt", ""},
      {repo / ".hidden", "dot"},
      {repo / "link-to-file", "hello"},
      {repo / "src" / "deep" / "n.txt", "nested"},
      {repo / "image.png", std::nullopt},
      {repo / "missing.txt", std::nullopt},
      {repo / "src", std::nullopt},
      {repo / "pipe", std::nullopt},      // would block a plain open forever
      {repo / "huge.txt", std::nullopt},  // could never be held whole
  };
  for (const auto& [path, content] : cases) {
    EXPECT_EQ(get_file_content(at(path)), content) << path;
  }
  LogCapture logs;
  get_file_content(at(repo / "blank.txt"));
  EXPECT_EQ(
      messages(logs, "varnu_lib::editor::command"),
      (std::vector<std::string>{"get_file_content called with file_path: " + at(repo / "blank.txt"),
                                "get_file_content result length: 0"}));
}

TEST_F(FileCommands, WriteFileReplacesOrCreatesFiles) {
  LogCapture logs;
  EXPECT_EQ(write_file(at(repo / "new.txt"), "caf\xC3\xA9"), "OK");
  EXPECT_EQ(read_file(repo / "new.txt"), "caf\xC3\xA9");
  EXPECT_TRUE(
      logged(logs, log::Level::Debug, "varnu_lib::editor::command",
             "write_file called with file_path: " + at(repo / "new.txt") + ", content length: 5"));
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::editor::command",
                     "write_file completed for file_path: " + at(repo / "new.txt")));

  fs::permissions(repo / "a.txt", fs::perms(0640));
  EXPECT_EQ(write_file(at(repo / "a.txt"), "replaced"), "OK");
  EXPECT_EQ(read_file(repo / "a.txt"), "replaced");
  EXPECT_EQ(fs::status(repo / "a.txt").permissions(), fs::perms(0640));

  EXPECT_EQ(write_file(at(repo / ".hidden"), ""), "OK");
  EXPECT_EQ(fs::file_size(repo / ".hidden"), 0u);

  // Through a link inside the repository: the target changes, the link stays.
  EXPECT_EQ(write_file(at(repo / "link-to-file"), "via link"), "OK");
  EXPECT_TRUE(fs::is_symlink(repo / "link-to-file"));
  EXPECT_EQ(read_file(repo / "a.txt"), "via link");

  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(repo)) {
    EXPECT_EQ(entry.path().filename().string().find(".varnu-"), std::string::npos);
  }
}

TEST_F(FileCommands, WriteFileFailuresAnswerError) {
  mkfifo(at(repo / "pipe").c_str(), 0600);
  for (const auto& path :
       {repo / "no-such-folder" / "f.txt", repo / "src", repo / "pipe", repo / "src" / ""}) {
    LogCapture logs;
    EXPECT_EQ(write_file(at(path), "x"), "ERROR") << path;
    EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::editor::command",
                       "write_file completed for file_path: " + at(path)));
  }
  EXPECT_FALSE(fs::exists(repo / "no-such-folder"));
  EXPECT_TRUE(fs::is_fifo(repo / "pipe"));
}

// A large file's editor sends each change as the range it replaced, counted in UTF-16 units as the
// page counts; the program applies it to the text the draft's last change left and writes the
// whole file, as write_file does.
TEST_F(FileCommands, FileChangesAreAppliedToTheirDraftsTextAndWrittenWhole) {
  const std::string file = at(repo / "draft.txt");
  const auto change = [&](std::string_view draft, int step, int from, int to,
                          std::string_view text) {
    return write_file_change(
        {.file_path = file, .draft = draft, .step = step, .from = from, .to = to, .text = text});
  };
  LogCapture logs;
  // "a é 😀\r\n": the emoji is two units, the line break two.
  EXPECT_EQ(change("d1", 0, 0, 0, "a \xC3\xA9 \xF0\x9F\x98\x80\r\n"), "OK");
  EXPECT_EQ(read_file(repo / "draft.txt"), "a \xC3\xA9 \xF0\x9F\x98\x80\r\n");
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::editor::command",
                     "write_file called with file_path: " + file + ", content length: 11"));
  EXPECT_EQ(change("d1", 1, 2, 3, "e"), "OK");    // é becomes e
  EXPECT_EQ(change("d1", 2, 6, 6, "!"), "OK");    // after the emoji
  EXPECT_EQ(change("d1", 3, 7, 9, "\n+"), "OK");  // the line break, and one more line
  EXPECT_EQ(read_file(repo / "draft.txt"), "a e \xF0\x9F\x98\x80!\n+");

  // Stale changes write nothing, and their draft is forgotten, so its editor starts again with
  // the whole text: a step out of turn, a draft the program does not hold, another file, a range
  // the text does not have or one that splits the emoji.
  struct Stale {
    std::string_view draft;
    int step, from, to;
    std::string path;
  };
  const Stale stale[] = {
      {"s", 2, 0, 0, file},
      {"s", -1, 0, 0, file},
      {"s", std::numeric_limits<std::int32_t>::min(), 0, 0, file},
      {"other", 1, 0, 0, file},
      {"s", 1, 0, 0, at(repo / "a.txt")},
      {"s", 1, 0, 5, file},
      {"s", 1, 2, 2, file},
      {"s", 1, 3, 1, file},
      {"s", 1, -1, 0, file},
  };
  for (const auto& c : stale) {
    ASSERT_EQ(change("s", 0, 0, 0,
                     "a\xF0\x9F\x98\x80"
                     "b"),
              "OK");
    EXPECT_EQ(write_file_change({.file_path = c.path,
                                 .draft = c.draft,
                                 .step = c.step,
                                 .from = c.from,
                                 .to = c.to,
                                 .text = "x"}),
              "STALE")
        << c.draft << " " << c.step << " " << c.from << " " << c.to;
    EXPECT_EQ(change("s", 1, 0, 0, "x"), c.draft == "s" ? "STALE" : "OK");
  }
  EXPECT_EQ(read_file(repo / "draft.txt"),
            "a\xF0\x9F\x98\x80"
            "b");
  EXPECT_EQ(read_file(repo / "a.txt"), "hello");

  // A change that cannot be written answers as write_file does, and its draft starts again.
  const auto outside_change = [&](int step) {
    return write_file_change({.file_path = at(outside / "secret.txt"),
                              .draft = "d3",
                              .step = step,
                              .from = 0,
                              .to = 0,
                              .text = "x"});
  };
  EXPECT_EQ(outside_change(0), "ERROR");
  EXPECT_EQ(outside_change(1), "STALE");

  // A new draft of a file replaces the file's older ones.
  EXPECT_EQ(change("older", 0, 0, 0, "o"), "OK");
  EXPECT_EQ(change("newer", 0, 0, 0, "n"), "OK");
  EXPECT_EQ(change("older", 1, 0, 0, "o"), "STALE");
  EXPECT_EQ(read_file(repo / "draft.txt"), "n");

  // A few drafts are kept, one a file; the least recently changed goes first.
  const auto kept = [&](int n, int step) {
    const std::string name = "kept" + std::to_string(n);
    return write_file_change({.file_path = at(repo / (name + ".txt")),
                              .draft = name,
                              .step = step,
                              .from = 0,
                              .to = 0,
                              .text = "k"});
  };
  for (int n = 0; n <= static_cast<int>(FileDrafts::kKept); ++n) EXPECT_EQ(kept(n, 0), "OK");
  EXPECT_EQ(kept(0, 1), "STALE");
  EXPECT_EQ(kept(1, 1), "OK");
  EXPECT_EQ(read_file(repo / "kept1.txt"), "kk");
}

// A write that fails part way (here: the file size limit) leaves the saved content whole.
TEST_F(FileCommands, AFailedWriteKeepsTheOldContent) {
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string answer = write_file(at(repo / "a.txt"), std::string(4096, 'x'));
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(answer, "ERROR");
  EXPECT_EQ(read_file(repo / "a.txt"), "hello");
  for (const auto& entry : fs::directory_iterator(repo)) {
    EXPECT_EQ(entry.path().filename().string().find(".varnu-"), std::string::npos);
  }
}

// The program may run as any user: a write the system would refuse that user answers "ERROR" and
// leaves the file as it was, and a replaced file keeps its owner, group and mode.
TEST_F(FileCommands, WriteFileKeepsOwnershipAndRefusesWhatTheUserMayNotWrite) {
  using test::kNobody;
  using test::kNoGroup;
  // The unprivileged user must reach the repository, and may write in its folder "shared".
  for (const auto& folder : {home().home(), home().data_home(), ws, repo}) {
    fs::permissions(folder, fs::perms(0755));
  }
  const fs::path shared = repo / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(0777));

  struct Case {
    std::string name;
    Owner before;
    std::string as_nobody;  // the answer when the program runs as "nobody"
    std::string as_root;    // the answer when it runs as root
  };
  const Case cases[] = {
      {"own.txt", {kNobody, kNoGroup, 0640}, "OK", "OK"},
      {"own-read-only.txt", {kNobody, kNoGroup, 0444}, "ERROR", "OK"},
      {"others-writable.txt", {0, 0, 0666}, "ERROR", "OK"},
      {"others-read-only.txt", {0, 0, 0644}, "ERROR", "OK"},
      {"group-writable.txt", {0, kNoGroup, 0664}, "ERROR", "OK"},
      {"set-group.txt", {kNobody, kNoGroup, 02750}, "OK", "OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = shared / c.name;
    const auto reset = [&] {
      fs::remove(file);
      write(file, "before");
      ASSERT_EQ(::chown(file.c_str(), c.before.uid, c.before.gid), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.before.mode), 0);
    };

    reset();
    const auto end = test::run_in_child([&] {
      if (!test::become_user(kNobody, kNoGroup)) return std::string("cannot become nobody");
      return write_file(at(file), "after");
    });
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
    EXPECT_EQ(end.answer, c.as_nobody);
    EXPECT_EQ(read_file(file), c.as_nobody == "OK" ? "after" : "before");
    EXPECT_EQ(owner_of(file), c.before);

    reset();
    EXPECT_EQ(write_file(at(file), "after"), c.as_root);
    EXPECT_EQ(read_file(file), c.as_root == "OK" ? "after" : "before");
    EXPECT_EQ(owner_of(file), c.before);
  }

  // A new file belongs to the user who made it; a folder the user may not write takes none.
  const auto made = test::run_in_child([&] {
    if (!test::become_user(kNobody, kNoGroup)) return std::string("cannot become nobody");
    return write_file(at(shared / "new.txt"), "n") + " " + write_file(at(repo / "new.txt"), "n");
  });
  EXPECT_EQ(made.answer, "OK ERROR");
  EXPECT_EQ(owner_of(shared / "new.txt").uid, kNobody);
  EXPECT_FALSE(fs::exists(repo / "new.txt"));
  EXPECT_EQ(names_in(shared).size(), std::size(cases) + 1) << "nothing else is left behind";
}

// A file's name may be as long as the system allows: the write needs no longer name of its own.
TEST_F(FileCommands, LongNamesAreWrittenAndRead) {
  for (const std::size_t length : {211u, 212u, 240u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path file = repo / std::string(length, 'n');
    EXPECT_EQ(write_file(at(file), "first"), "OK");
    EXPECT_EQ(write_file(at(file), "second"), "OK");
    EXPECT_EQ(get_file_content(at(file)), "second");
    EXPECT_EQ(remove_file(at(file)), "OK");
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_EQ(write_file(at(repo / std::string(256, 'n')), "too long"), "ERROR");
}

// Paths the system cannot resolve get each command's own answer, never an exception.
TEST_F(FileCommands, UnresolvablePathsGetTheCommandsOwnAnswers) {
  fs::create_symlink("loop", repo / "loop");
  fs::create_symlink("ping", repo / "pong");
  fs::create_symlink("pong", repo / "ping");
  const std::string long_name(256, 'n');
  std::string too_long = at(repo);
  while (too_long.size() <= PATH_MAX) too_long += "/src";
  const std::string paths[] = {
      at(repo / long_name),
      at(repo / long_name / "f.txt"),
      at(repo / "src" / long_name / "f.txt"),
      at(repo / "loop"),
      at(repo / "loop" / "f.txt"),
      at(repo / "ping" / "f.txt"),
      too_long,
      too_long + "/f.txt",
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.substr(0, 200));
    EXPECT_EQ(get_file_content(path), std::nullopt);
    EXPECT_EQ(write_file(path, "x"), "ERROR");
    EXPECT_FALSE(open_folder(path).has_value());
    EXPECT_EQ(remove_file(path), "OK");
    EXPECT_EQ(remove_folder(path), "OK");
  }
  EXPECT_EQ(read_file(repo / "a.txt"), "hello");
}

// A path that ends in "/" names a folder, and a folder command does not take a file: refused as the
// system refuses them (ENOTDIR), with the file left as it was.
TEST_F(FileCommands, FilesAreNotFoldersWhateverThePathSays) {
  for (const fs::path& file : {repo / "a.txt", repo / "link-to-file"}) {
    SCOPED_TRACE(file);
    const std::string slashed = at(file) + "/";
    EXPECT_EQ(get_file_content(slashed), std::nullopt);
    EXPECT_EQ(write_file(slashed, "x"), "ERROR");
    EXPECT_EQ(remove_file(slashed), "OK");
    EXPECT_FALSE(open_folder(slashed).has_value());
    EXPECT_TRUE(fs::is_regular_file(repo / "a.txt"));
    EXPECT_EQ(read_file(repo / "a.txt"), "hello");
  }
  EXPECT_TRUE(fs::is_symlink(repo / "link-to-file"));
  for (const auto& path : {at(repo / "a.txt"), at(repo / "a.txt") + "/"}) {
    EXPECT_EQ(remove_folder(path), "OK");
    EXPECT_EQ(read_file(repo / "a.txt"), "hello") << path;
  }
  EXPECT_EQ(write_file(at(repo / "new.txt") + "/", "x"), "ERROR");
  EXPECT_FALSE(fs::exists(repo / "new.txt"));
}

// A write killed part way (here by the file size limit, whose signal ends the process) leaves the
// old content and no other entry in the folder.
TEST_F(FileCommands, AKilledWriteLeavesNothingBehind) {
  const auto before = names_in(repo);
  for (const auto& file : {repo / "a.txt", repo / "fresh.txt"}) {
    SCOPED_TRACE(file);
    const auto end = test::run_in_child([&] {
      test::die_on_writes_past(16);
      return write_file(at(file), std::string(65536, 'x'));
    });
    ASSERT_TRUE(WIFSIGNALED(end.status)) << end.answer;
    EXPECT_EQ(WTERMSIG(end.status), SIGXFSZ);
    EXPECT_EQ(names_in(repo), before);
    EXPECT_EQ(read_file(repo / "a.txt"), "hello");
  }
}

TEST_F(FileCommands, RemoveFileRemovesFilesAndLinksOnly) {
  LogCapture logs;
  EXPECT_EQ(remove_file(at(repo / "a.txt")), "OK");
  EXPECT_FALSE(fs::exists(repo / "a.txt"));
  EXPECT_EQ(
      messages(logs, "varnu_lib::editor::command_remove_file"),
      (std::vector<std::string>{"remove_file called with file_path: " + at(repo / "a.txt"),
                                "remove_file completed for file_path: " + at(repo / "a.txt")}));
  EXPECT_EQ(remove_file(at(repo / "empty")), "OK");
  EXPECT_TRUE(fs::is_directory(repo / "empty"));
  EXPECT_EQ(remove_file(at(repo / "missing")), "OK");
  EXPECT_EQ(remove_file(at(repo / "out-file")), "OK");
  EXPECT_FALSE(fs::exists(fs::symlink_status(repo / "out-file")));
  EXPECT_EQ(read_file(outside / "secret.txt"), "outside secret");
}

TEST_F(FileCommands, RemoveFolderRemovesTreesAndLinksOnly) {
  LogCapture logs;
  EXPECT_EQ(remove_folder(at(repo / "src")), "OK");
  EXPECT_FALSE(fs::exists(repo / "src"));
  EXPECT_EQ(
      messages(logs, "varnu_lib::editor::command_remove_folder"),
      (std::vector<std::string>{"remove_folder called with folder_path: " + at(repo / "src")}));
  EXPECT_EQ(remove_folder(at(repo / "out-dir") + "/"), "OK");
  EXPECT_FALSE(fs::exists(fs::symlink_status(repo / "out-dir")));
  EXPECT_EQ(read_file(outside / "secret.txt"), "outside secret");
  EXPECT_EQ(remove_folder(at(repo / "missing")), "OK");
  EXPECT_EQ(remove_folder(at(repo / "link-to-file")), "OK");
  EXPECT_FALSE(fs::exists(fs::symlink_status(repo / "link-to-file")));
  EXPECT_EQ(read_file(repo / "a.txt"), "hello");
  EXPECT_EQ(remove_folder(at(repo)), "OK");
  EXPECT_FALSE(fs::exists(repo));
}

// A tree four times deeper than the process may open descriptors is removed whole. The chain is
// built level by level: its path is longer than a path may be.
TEST_F(FileCommands, RemoveFolderRemovesTreesDeeperThanTheDescriptorLimit) {
  constexpr rlim_t kDescriptors = 128;
  test::make_folder_chain(repo, 4 * kDescriptors);

  const auto end = test::run_in_child([&] {
    if (!test::limit_descriptors(kDescriptors)) return std::string("cannot lower the limit");
    return remove_folder(at(repo / "d"));
  });
  ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
  EXPECT_EQ(end.answer, "OK");
  EXPECT_FALSE(fs::exists(fs::symlink_status(repo / "d")));
  EXPECT_TRUE(fs::is_regular_file(repo / "a.txt"));
}

// Every command refuses paths that lead outside the workspace's repositories, in its own way.
TEST_F(FileCommands, PathsOutsideTheRepositoriesAreRefused) {
  const std::string escapes[] = {
      at(ws),
      at(ws) + "/",
      at(ws / ".setting.dat"),
      at(ws / ".account.dat"),
      at(ws / ".ssh"),
      at(ws / ".ssh" / "id_ed25519"),
      at(repo) + "/../.setting.dat",
      at(repo) + "/../.ssh/id_ed25519",
      at(repo) + "/../../outside/secret.txt",
      at(repo) + "/..",
      at(outside / "secret.txt"),
      at(outside),
      at(repo / "out-file"),
      at(repo / "out-dir" / "secret.txt"),
      at(repo / "out-dir"),
      at(repo / "store"),
      at(repo / "ssh" / "id_ed25519"),
      at(repo / "ssh"),
      at(repo / "dangling-out"),
      "repo/a.txt",
      "",
      at(repo / "a.txt") + std::string(1, '\0') + "/../../../outside/secret.txt",
  };
  const std::map<fs::path, std::string> guarded = {
      {ws / ".setting.dat", read_file(ws / ".setting.dat")},
      {ws / ".account.dat", read_file(ws / ".account.dat")},
      {ws / ".ssh" / "id_ed25519", read_file(ws / ".ssh" / "id_ed25519")},
      {outside / "secret.txt", read_file(outside / "secret.txt")},
  };
  for (const auto& path : escapes) {
    SCOPED_TRACE(path);
    EXPECT_EQ(get_file_content(path), std::nullopt);
    EXPECT_EQ(write_file(path, "overwritten"), "ERROR");
    if (!fs::is_regular_file(path)) {
      EXPECT_FALSE(open_folder(path).has_value());
    }
    EXPECT_EQ(remove_file(path), "OK");
    if (path != at(repo / "out-dir") && path != at(repo / "ssh")) {
      EXPECT_EQ(remove_folder(path), "OK");
    }
    for (const auto& [file, content] : guarded) EXPECT_EQ(read_file(file), content) << file;
    EXPECT_TRUE(fs::is_directory(ws / ".ssh"));
    EXPECT_TRUE(fs::is_directory(outside));
  }
  EXPECT_FALSE(fs::exists(outside / "not-yet.txt"));
  EXPECT_TRUE(fs::is_regular_file(repo / "a.txt"));
}

}  // namespace
}  // namespace varnu::editor
