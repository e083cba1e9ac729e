#include "src/git/clone.hpp"

#include <git2.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "src/git/commands.hpp"
#include "src/git/engine.hpp"
#include "src/git/url_text.hpp"
#include "src/git/utils.hpp"
#include "varnu/test/git_http_server.hpp"
#include "varnu/test/loopback_port.hpp"
#include "varnu/test/program.hpp"
#include "workspace_fixture.hpp"

namespace varnu::git {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::read_file;

std::vector<fs::path> folders_in(const fs::path& dir) {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(dir)) folders.push_back(entry.path());
  return folders;
}

std::string head_of(const fs::path& folder) {
  git_repository* repository = nullptr;
  EXPECT_EQ(git_repository_open(&repository, folder.c_str()), 0);
  git_reference* head = nullptr;
  EXPECT_EQ(git_reference_lookup(&head, repository, "HEAD"), 0);
  std::string target = git_reference_symbolic_target(head);
  git_reference_free(head);
  git_repository_free(repository);
  return target;
}

TEST(UrlWithoutUserinfo, DropsCredentialsOnly) {
  struct Case {
    std::string url;
    std::string shown;
  };
  const Case cases[] = {
      {"https://user:secret@host/repo.git", "https://host/repo.git"},
      {"https://token@host:8443/a/b.git", "https://host:8443/a/b.git"},
      {"https://host/repo.git", "https://host/repo.git"},
      {"https://host/path@with-at", "https://host/path@with-at"},
      {"git@host:owner/repo.git", "git@host:owner/repo.git"},
      {"file:///tmp/x.git", "file:///tmp/x.git"},
      {"", ""},
      // A raw "/" (or "?", "#", "@") inside the password.
      {"https://user:pa/ss@host/repo.git", "https://host/repo.git"},
      {"https://user:p/a/ss@host:8443/a/b.git?x=1", "https://host:8443/a/b.git?x=***"},
      {"https://user:p@ss/w@host/repo.git", "https://host/repo.git"},
      {"https://user:pa?ss@host/repo.git", "https://host/repo.git"},
      {"https://user:pa#ss@host/repo.git", "https://host/repo.git"},
      {"https://user:pa/ss@host", "https://host"},
      // The scp form with a password, a "/" or an "@" in it.
      {"user:pw@host:path/repo.git", "host:path/repo.git"},
      {"user:p/w@host:owner/repo.git", "host:owner/repo.git"},
      {"user:p@w@host:owner/repo.git", "host:owner/repo.git"},
      // A host with a port and an "@" in the path cannot be told from a password holding a "/";
      // it reads as one, so a secret never shows.
      {"https://host:8443/@scope/pkg", "https://scope/pkg"},
      // Every value of the query is masked, up to a fragment; a parameter without '=' whole.
      {"https://host/x.git?access_token=s3cr3t", "https://host/x.git?access_token=***"},
      {"https://u:pw@host/x.git?a=1&token&b=&=v#f=2", "https://host/x.git?a=***&***&b=&=***#f=2"},
      {"https://user:pa?ss@host/repo.git?t=1", "https://host/repo.git?t=***"},
      {"git@host:owner/repo.git?t=1", "git@host:owner/repo.git?t=***"},
      {"https://host/x.git?", "https://host/x.git?"},
      {"https://host/x.git#?t=1", "https://host/x.git#?t=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(url_without_userinfo(c.url), c.shown);
    EXPECT_EQ(without_userinfo_of(c.url, "failed for " + c.url), "failed for " + c.shown);
  }
}

// A failure text that quotes the address twice shows neither query's value.
TEST(UrlWithoutUserinfo, MasksEveryCopyOfTheQueryInAText) {
  EXPECT_EQ(without_userinfo_of("https://host/x.git?t=tok",
                                "fetch https://host/x.git?t=tok: 404 for ?t=tok?t=tok"),
            "fetch https://host/x.git?t=***: 404 for ?t=***?t=***");
}

// A text can hold the user-info so that cutting one copy out joins its two sides into another.
TEST(UrlWithoutUserinfo, LeavesNoCopyWhereACutJoinsTheText) {
  EXPECT_EQ(without_userinfo_of("https://tok@host/r.git", "remote: totok@k@host/r.git"),
            "remote: host/r.git");
  EXPECT_EQ(without_userinfo_of("https://u:pw@host/r.git", "u:u:pw@pw@host u:pw@"), "host ");
  EXPECT_EQ(without_userinfo_of("https://aa@host", "aaaa@@a@"), "a@");
}

// A bare repository on main with one commit: a package.json, a nested file and a link.
class CloneTest : public ::testing::Test, public test::WorkspaceTest {
 protected:
  void SetUp() override {
    engine_init();
    fixtures = home().home() / "fixtures";
    fs::create_directories(fixtures);
    test::make_bare_repository(fixtures / "node.git", {{"package.json", "{}\n"},
                                                       {"astro.config.mjs", "export default {}\n"},
                                                       {"src/index.js", "console.log(1)\n"},
                                                       {"readme-link", "->src/index.js"}});
    url = "file://" + (fixtures / "node.git").string();
  }

  void expect_checkout(const fs::path& folder) {
    EXPECT_EQ(read_file(folder / "package.json"), "{}\n");
    EXPECT_EQ(read_file(folder / "src" / "index.js"), "console.log(1)\n");
    EXPECT_TRUE(fs::is_symlink(folder / "readme-link"));
    EXPECT_EQ(head_of(folder), "refs/heads/main");
  }

  // The git command line in `work`, committing as the fixture's author.
  static void run_git(const std::vector<std::string>& args, const fs::path& work) {
    std::vector<std::string> line = {"git", "-c", "user.name=Fixture", "-c",
                                     "user.email=fixture@example.invalid"};
    line.insert(line.end(), args.begin(), args.end());
    test::run_program(line, work);
  }

  fs::path fixtures;
  std::string url;
};

TEST_F(CloneTest, GitCloneAnswersTheUrlAndChecksOutIntoANewFolder) {
  const fs::path ws = make_workspace();
  LogCapture logs;
  auto answer = git_clone(url);
  ASSERT_TRUE(answer.has_value()) << answer.error().display();
  EXPECT_EQ(*answer, url);
  const auto folders = folders_in(ws);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].filename().string().size(), 36u);
  expect_checkout(folders[0]);
  const auto lines = messages(logs, "varnu_lib::git::command_git_clone");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Git clone with repo URL: " + url);
  EXPECT_TRUE(lines[1].starts_with("Cloned: Repository { kind: WorkTree, git_dir: \"" +
                                   folders[0].string() + "/.git/\""))
      << lines[1];
}

TEST_F(CloneTest, TwoClonesAtOnceBothSucceed) {
  const fs::path ws = make_workspace();
  std::expected<std::string, CommandError> first, second;
  std::thread a([&] { first = git_clone(url); });
  std::thread b([&] { second = git_clone(url); });
  a.join();
  b.join();
  EXPECT_TRUE(first.has_value());
  EXPECT_TRUE(second.has_value());
  const auto folders = folders_in(ws);
  ASSERT_EQ(folders.size(), 2u);
  for (const auto& folder : folders) expect_checkout(folder);
}

TEST_F(CloneTest, FailedClonesAnswerGitErrorAndKeepTheFolder) {
  struct Case {
    std::string url;
    std::string starts;
  };
  const Case cases[] = {
      {"http://127.0.0.1:1/x.git", "GitError: Failed to fetch and checkout: "},
      {"file://" + (fixtures / "missing.git").string(), "GitError: Failed to fetch and checkout: "},
      {"", "GitError: Failed to "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    fs::remove_all(workspace());
    const fs::path ws = make_workspace();
    LogCapture logs;
    auto answer = git_clone(c.url);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind(), CommandError::Kind::GitError);
    EXPECT_TRUE(answer.error().text().starts_with(c.starts)) << answer.error().text();
    EXPECT_TRUE(logged(logs, log::Level::Error, "varnu_lib::git::command_git_clone",
                       "Failed to clone repository: " +
                           answer.error().text().substr(std::string("GitError: ").size())));
    EXPECT_EQ(folders_in(ws).size(), 1u);
  }
}

TEST_F(CloneTest, CredentialsInTheUrlNeverReachTheLog) {
  make_workspace();
  LogCapture logs;
  auto answer = git_clone("http://user:s3cr3t@127.0.0.1:1/x.git");
  ASSERT_FALSE(answer.has_value());
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::git::command_git_clone",
                     "Git clone with repo URL: http://127.0.0.1:1/x.git"));
  EXPECT_EQ(logs.all().find("s3cr3t"), std::string::npos) << logs.all();
}

TEST_F(CloneTest, ANonEmptyDestinationFailsAtThePrepareStep) {
  const fs::path dest = make_workspace() / "taken";
  fs::create_directories(dest);
  std::ofstream(dest / "keep.txt") << "mine";
  LogCapture logs;
  auto cloned = clone_repository(url, dest);
  ASSERT_FALSE(cloned.has_value());
  const std::string text =
      "Failed to prepare fetch: '" + dest.string() + "' exists and is not an empty directory";
  EXPECT_EQ(cloned.error(), text);
  EXPECT_TRUE(logged(logs, log::Level::Error, "varnu_lib::git::clone", text));
  EXPECT_EQ(read_file(dest / "keep.txt"), "mine");
  EXPECT_FALSE(fs::exists(dest / ".git"));
}

TEST_F(CloneTest, GitCloneNeedsAnExistingWorkspace) {
  LogCapture logs;
  auto answer = git_clone(url);
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), CommandError::failed_to_create_directory("Failed"));
  EXPECT_TRUE(logged(logs, log::Level::Error, "varnu_lib::git::command_git_clone",
                     "Failed to create project directory: No such file or directory"));
}

// Line-ending conversion still happens wherever attributes or the user's configuration ask for it.
TEST_F(CloneTest, CheckoutFiltersApplyWhereAttributesOrConfigurationAskForThem) {
  git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_GLOBAL, home().home().c_str());
  git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_XDG,
                   (home().config_home() / "git").c_str());
  test::make_bare_repository(fixtures / "attributes.git",
                             {{".gitattributes", "*.txt eol=crlf\n"}, {"a.txt", "one\ntwo\n"}});
  test::make_bare_repository(fixtures / "plain.git", {{"a.txt", "one\ntwo\n"}});
  const fs::path ws = make_workspace();
  const auto clone_a_txt = [&](const std::string& name) {
    const fs::path dest = ws / new_folder_name();
    EXPECT_TRUE(clone_repository("file://" + (fixtures / name).string(), dest).has_value());
    return read_file(dest / "a.txt");
  };
  EXPECT_EQ(clone_a_txt("attributes.git"), "one\r\ntwo\r\n");
  EXPECT_EQ(clone_a_txt("plain.git"), "one\ntwo\n");

  fs::create_directories(home().config_home() / "git");
  std::ofstream(home().config_home() / "git" / "attributes") << "*.txt eol=crlf\n";
  EXPECT_EQ(clone_a_txt("plain.git"), "one\r\ntwo\r\n");
  fs::remove(home().config_home() / "git" / "attributes");

  std::ofstream(home().home() / ".gitconfig") << "[core]\n\tautocrlf = true\n";
  EXPECT_EQ(clone_a_txt("plain.git"), "one\r\ntwo\r\n");
}

TEST_F(CloneTest, SshCloneUsesAFreshFolderAndReportsFailure) {
  const fs::path ws = make_workspace();
  std::ofstream(ws / ".setting.dat") << "{}";
  ASSERT_TRUE(ssh_clone(url).has_value());
  std::vector<fs::path> clones;
  for (const auto& folder : folders_in(ws)) {
    if (fs::is_directory(folder)) clones.push_back(folder);
  }
  ASSERT_EQ(clones.size(), 1u);
  expect_checkout(clones[0]);
  EXPECT_FALSE(fs::exists(ws / ".git"));

  LogCapture logs;
  auto failed = ssh_clone("http://127.0.0.1:1/x.git");
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.error().text().starts_with("GitError: Failed to fetch and checkout: "));
  EXPECT_TRUE(logged(logs, log::Level::Debug, "varnu_lib::git::command",
                     "Cloning repository: http://127.0.0.1:1/x.git"));
}

// Over smart HTTP the engine follows only tags on commits the branches reach unless it is asked
// for all of them.
TEST_F(CloneTest, EveryTagArrivesOverSmartHttp) {
  const fs::path served = fixtures / "served";
  test::make_bare_repository(served / "tags.git", {{"a.txt", "main\n"}});
  const fs::path work = fixtures / "tags.work";
  const auto git = [&](const std::vector<std::string>& args) { run_git(args, work); };
  fs::create_directories(work);
  git({"clone", "-q", (served / "tags.git").string(), "."});
  git({"tag", "on-main"});
  git({"checkout", "-q", "-b", "side"});
  std::ofstream(work / "b.txt") << "side\n";
  git({"add", "b.txt"});
  git({"commit", "-q", "-m", "side"});
  git({"tag", "-a", "annotated-side", "-m", "side release"});
  git({"tag", "light-side"});
  // The tags go up, the branch that holds their commit does not.
  git({"push", "-q", "origin", "on-main", "annotated-side", "light-side"});

  const fs::path ws = make_workspace();
  const test::GitHttpServer server(served, "127.0.0.1", 0);
  const std::string http_url = "http://127.0.0.1:" + std::to_string(server.port()) + "/tags.git";
  auto answer = git_clone(http_url);
  ASSERT_TRUE(answer.has_value()) << answer.error().display();
  const auto folders = folders_in(ws);
  ASSERT_EQ(folders.size(), 1u);

  git_repository* repository = nullptr;
  ASSERT_EQ(git_repository_open(&repository, folders[0].c_str()), 0);
  for (const char* tag : {"on-main", "annotated-side", "light-side"}) {
    SCOPED_TRACE(tag);
    git_object* commit = nullptr;
    EXPECT_EQ(git_revparse_single(&commit, repository, (std::string(tag) + "^{commit}").c_str()),
              0);
    git_object_free(commit);
  }
  git_reference* branch = nullptr;
  EXPECT_EQ(git_reference_lookup(&branch, repository, "refs/remotes/origin/side"), GIT_ENOTFOUND);
  git_repository_free(repository);
}

// A clone from a file:// URL starts from a copy of the source's objects: it ends with the same
// branches, tags and checkout as any clone, shares no file with the source and follows no link
// planted in the source's store.
TEST_F(CloneTest, LocalClonesCopyTheObjectStoreAndKeepEveryBranchAndTag) {
  const fs::path work = fixtures / "local.work";
  const auto git = [&](const std::vector<std::string>& args) { run_git(args, work); };
  fs::create_directories(work);
  git({"clone", "-q", (fixtures / "node.git").string(), "."});
  git({"tag", "-a", "v1", "-m", "first release"});
  git({"checkout", "-q", "-b", "side"});
  std::ofstream(work / "b.txt") << "side\n";
  git({"add", "b.txt"});
  git({"commit", "-q", "-m", "side"});
  git({"tag", "light-side"});
  git({"push", "-q", "origin", "side", "v1", "light-side"});
  const fs::path secret = fixtures / "secret.txt";
  std::ofstream(secret) << "not an object\n";
  fs::create_symlink(secret, fixtures / "node.git" / "objects" / "planted");

  const fs::path dest = fixtures / "local.clone";
  auto cloned = clone_repository(url, dest);
  ASSERT_TRUE(cloned.has_value()) << cloned.error();
  expect_checkout(dest);
  git_repository* repository = cloned->get();
  for (const char* name : {"refs/remotes/origin/main", "refs/remotes/origin/side", "refs/tags/v1",
                           "refs/tags/light-side"}) {
    SCOPED_TRACE(name);
    git_oid id;
    EXPECT_EQ(git_reference_name_to_id(&id, repository, name), 0);
  }
  git_object* tag = nullptr;
  ASSERT_EQ(git_revparse_single(&tag, repository, "v1"), 0);
  EXPECT_EQ(git_object_type(tag), GIT_OBJECT_TAG);
  git_object_free(tag);

  EXPECT_FALSE(fs::exists(fs::symlink_status(dest / ".git" / "objects" / "planted")));
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dest / ".git" / "objects")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(fs::hard_link_count(entry.path()), 1u) << entry.path();
  }
  EXPECT_GT(files, 0u);
}

// A local source that lacks part of its history in its own store (shallow, partial, or borrowing
// through alternates) is not copied: the clone either ends with every object of its history in
// its own store, or fails as a fetch of the missing objects does; it never reports a clone that
// misses objects or depends on a store that is not its own.
TEST_F(CloneTest, LocalSourcesMissingObjectsOfTheirOwnGiveAWholeCloneOrNone) {
  const fs::path node = fixtures / "node.git";
  const fs::path work = fixtures / "history.work";
  fs::create_directories(work);
  run_git({"clone", "-q", node.string(), "."}, work);
  for (const char* step : {"one", "two", "three"}) {
    std::ofstream(work / step) << step << "\n";
    run_git({"add", "-A"}, work);
    run_git({"commit", "-q", "-m", step}, work);
    fs::remove(work / step);
  }
  run_git({"add", "-A"}, work);
  run_git({"commit", "-q", "-m", "tidy"}, work);
  run_git({"push", "-q", "origin", "main"}, work);
  run_git({"config", "uploadpack.allowFilter", "true"}, node);

  const std::string node_url = "file://" + node.string();
  struct Case {
    std::string name;
    std::vector<std::string> make;  // git arguments that make the source from `node`
    bool clones;
  };
  const Case cases[] = {
      {"borrower.git", {"clone", "-q", "--bare", "--shared", node.string()}, true},
      {"shallow.git", {"clone", "-q", "--bare", "--depth", "1", node_url}, false},
      {"partial", {"clone", "-q", "--filter=blob:none", node_url}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path source = fixtures / c.name;
    std::vector<std::string> make = c.make;
    make.push_back(source.string());
    run_git(make, fixtures);
    if (c.name == "borrower.git") {
      // Its own commit on top of the borrowed history.
      const fs::path top = fixtures / "borrower.work";
      run_git({"clone", "-q", source.string(), top.string()}, fixtures);
      std::ofstream(top / "own.txt") << "own\n";
      run_git({"add", "own.txt"}, top);
      run_git({"commit", "-q", "-m", "own"}, top);
      run_git({"push", "-q", "origin", "main"}, top);
    }

    const fs::path dest = fixtures / (c.name + ".clone");
    const bool cloned = clone_repository("file://" + source.string(), dest).has_value();
    EXPECT_EQ(cloned, c.clones);
    if (!cloned) continue;
    EXPECT_FALSE(fs::exists(dest / ".git" / "objects" / "info" / "alternates"));
    const fs::path away = fixtures / "away.git";
    fs::rename(node, away);
    EXPECT_EQ(test::exit_code_of({"git", "fsck", "--full", "--no-dangling"}, dest), 0);
    fs::rename(away, node);
  }
}

// git daemon on loopback: the clone goes through a real network transport.
class GitDaemon {
 public:
  explicit GitDaemon(const fs::path& base) : port_(test::free_loopback_port()) {
    daemon_ = std::make_unique<test::BackgroundProgram>(
        std::vector<std::string>{"git", "daemon", "--export-all", "--reuseaddr",
                                 "--base-path=" + base.string(), "--listen=127.0.0.1",
                                 "--port=" + std::to_string(port_), base.string()},
        base.parent_path() / "git-daemon.log");
    for (int attempt = 0; attempt < 200 && !test::accepts_connections(port_); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  int port() const { return port_; }

 private:
  std::uint16_t port_;
  std::unique_ptr<test::BackgroundProgram> daemon_;
};

TEST_F(CloneTest, ClonesOverTheGitProtocolOnLoopback) {
  const fs::path ws = make_workspace();
  GitDaemon daemon(fixtures);
  const std::string git_url = "git://127.0.0.1:" + std::to_string(daemon.port()) + "/node.git";
  auto answer = git_clone(git_url);
  ASSERT_TRUE(answer.has_value()) << answer.error().display();
  EXPECT_EQ(*answer, git_url);
  const auto folders = folders_in(ws);
  ASSERT_EQ(folders.size(), 1u);
  expect_checkout(folders[0]);
}

}  // namespace
}  // namespace varnu::git
