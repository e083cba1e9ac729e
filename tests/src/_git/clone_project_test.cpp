// clone_project through the dispatcher against a real SSH server: the working copy it leaves,
// what it refuses before touching the disk, and that a failed clone never costs the old copy.

#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform_git_fixture.hpp"
#include "src/_git/clone_project.hpp"
#include "src/_git/project_folder.hpp"
#include "transfer_limits_fixture.hpp"
#include "varnu/test/log_capture.hpp"
#include "varnu/test/program.hpp"
#include "varnu/test/rogue_git_host.hpp"
#include "zentrova/model/debug_text.hpp"

namespace varnu::test {
namespace {

namespace fs = std::filesystem;
using shell::Json;

// The command logs its own steps under the first target, and errors of the clone itself appear
// under the second. Tests filter by target to tell a request refused early from a clone that was
// begun and failed.
constexpr std::string_view kCommandTarget = "varnu_lib::git::command_clone_project";
constexpr std::string_view kCloneTarget = "varnu_lib::_git::clone_project";

// A set, so that comparisons do not depend on directory order. Hidden entries are included, which
// is why the expected sets list ".ssh" and why a leftover staging folder would show up.
std::set<std::string> entries_of(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Adds one repository, "site", to the base fixture's git host. A test prepares the workspace, the
// environment or the host, runs the command through the dispatcher, and then judges three things:
// the answer given to the page, the lines logged, and what is left in the workspace.
class CloneProject : public PlatformGitTest {
 protected:
  void SetUp() override {
    PlatformGitTest::SetUp();
    // A skip in the base ends just the base's SetUp. Without this return the next line would go on
    // to use a server that may not have been started.
    if (IsSkipped()) return;
    // The value is kept without the ".git" ending, which the expected addresses add themselves.
    repository = server->add_repository("site", {{"package.json", "{}\n"}, {"src/app.js", "1\n"}});
  }

  // A working copy of the user's at <workspace>/site, with work not on the git host.
  void make_old_copy() {
    fs::create_directories(ws / "site" / ".git");
    // The marker for the tests below: while this file is there the old copy was kept, and once it
    // is gone the copy was replaced.
    std::ofstream(ws / "site" / "unpushed.txt") << "mine\n";
  }

  Answer clone(const Json& project_record) {
    return dispatch("clone_project", {{"project", project_record}});
  }

  std::string repository;
};

TEST_F(CloneProject, ClonesWithTheOneRemoteZentrovaAndReplacesTheOldCopy) {
  for (const bool old_copy : {false, true}) {
    SCOPED_TRACE(old_copy ? "over an old copy" : "into a new folder");
    // Clears what the round before cloned, so the first round starts with no folder and the second
    // with just the old copy.
    fs::remove_all(ws / "site");
    if (old_copy) make_old_copy();
    LogCapture logs;
    ::testing::internal::CaptureStdout();
    const Answer answer = clone(project(7, "site", repository));
    const std::string printed = ::testing::internal::GetCapturedStdout();

    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, nullptr);
    // The whole list of remotes is compared, so a default "origin" beside it would fail.
    EXPECT_EQ(remotes_of(ws / "site"), "zentrova\n");
    EXPECT_EQ(output_of({"git", "-C", (ws / "site").string(), "remote", "get-url", "zentrova"}),
              "git@127.0.0.1:" + repository + ".git\n");
    EXPECT_EQ(output_of({"git", "-C", (ws / "site").string(), "branch", "--show-current"}),
              "main\n");
    EXPECT_EQ(read_file(ws / "site" / "src" / "app.js"), "1\n");
    EXPECT_FALSE(fs::exists(ws / "site" / "unpushed.txt"));
    // No staging folder is left behind.
    EXPECT_EQ(entries_of(ws), (std::set<std::string>{".ssh", "site"}));

    EXPECT_TRUE(logged(logs, log::Level::Debug, kCommandTarget, "Clone private repo."));
    // Compared with old_copy, so the line must also be absent when there was nothing to remove.
    EXPECT_EQ(logged(logs, log::Level::Debug, kCommandTarget, "Removed dir."), old_copy);
    EXPECT_NE(printed.find("Project { id: 7, name: \"site\", runner: NodeJs, repository: Some(\"" +
                           repository +
                           "\"), description: None, created_at: "
                           "2024-03-01T08:00:00Z, updated_at: 2024-03-01T08:00:00Z }\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Cloning git@127.0.0.1:" + repository + ".git into " +
                           (ws / "site").string() + "\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Clone complete\n"), std::string::npos) << printed;
  }
}

TEST_F(CloneProject, ALinkAtTheDestinationIsReplacedAsALink) {
  const fs::path outside = home().home() / "elsewhere";
  fs::create_directories(outside);
  std::ofstream(outside / "keep.txt") << "keep\n";
  // The link leads to a folder with content of its own. A removal that followed the link would
  // delete keep.txt, so that file is checked after the clone.
  fs::create_directory_symlink(outside, ws / "site");

  const Answer answer = clone(project(7, "site", repository));
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_FALSE(fs::is_symlink(ws / "site"));
  EXPECT_EQ(read_file(ws / "site" / "package.json"), "{}\n");
  EXPECT_EQ(entries_of(outside), (std::set<std::string>{"keep.txt"}));
  EXPECT_EQ(read_file(outside / "keep.txt"), "keep\n");
}

TEST_F(CloneProject, NamesThatAreNotOneFolderAreRefusedBeforeAnythingIsTouched) {
  make_old_copy();
  const auto workspace_before = entries_of(ws);
  // The parent is recorded too, since a name such as ".." would reach outside the workspace.
  const auto data_home_before = entries_of(ws.parent_path());
  // The length 3 is needed for the name with a NUL: built from the pointer alone, the string would
  // end at "a". The name ".ssh" matters because that folder holds the key pair, which a clone
  // there would replace.
  const std::string names[] = {
      "..", "a/b", "a\\b", "/abs", "", ".", ".ssh", std::string("a\0b", 3), ".hidden", "tab\tname"};
  for (const auto& name : names) {
    SCOPED_TRACE(zentrova::model::quoted_debug(name));
    LogCapture logs;
    ::testing::internal::CaptureStdout();
    const Answer answer = clone(project(7, name, repository));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The refusal is the answer; nothing is logged for it.
    EXPECT_EQ(messages(logs, kCommandTarget), std::vector<std::string>{"Clone private repo."});
    EXPECT_TRUE(messages(logs, kCloneTarget).empty());
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, cancelled("The project name " + zentrova::model::quoted_debug(name) +
                                      " is not a folder name."));
    EXPECT_EQ(entries_of(ws), workspace_before);
    EXPECT_EQ(entries_of(ws.parent_path()), data_home_before);
    EXPECT_EQ(read_file(ws / "site" / "unpushed.txt"), "mine\n");
    EXPECT_EQ(read_file(ws / ".ssh" / "id_ed25519.pub"), key + "\n");
  }
  // No sign-in over the whole run: the names are refused before the git host is contacted.
  EXPECT_EQ(server->log().find("Accepted publickey"), std::string::npos);
}

TEST_F(CloneProject, FailuresLeaveTheOldWorkingCopyAsItWas) {
  struct Case {
    std::string label;
    std::optional<std::string> repository;
    std::string host;
    std::string logged_error;  // the start of the "Cannot clone: " line; empty for none
  };
  // The first case ends before a clone is tried, so it logs no error; the other two fail while
  // talking to the host.
  const Case cases[] = {
      {"no repository", std::nullopt, "127.0.0.1", ""},
      {"a repository the host does not have", repository + "-missing", "127.0.0.1",
       "Cannot clone: Error { code: "},
      // sshd listens on 127.0.0.1 only; the rest of the loopback network refuses.
      {"an unreachable host", repository, "127.0.0.2", "Cannot clone: Error { code: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(ws / "site");
    // Made anew for each case, so that damage done by one cannot hide in the next.
    make_old_copy();
    const ScopedEnv host("VARNU_GIT_HOST", c.host);
    LogCapture logs;
    const Answer answer = clone(project(7, "site", c.repository));
    ASSERT_FALSE(answer.ok);
    // The page learns just that the clone was cancelled; the cause goes to the log.
    EXPECT_EQ(answer.value, cancelled());
    EXPECT_EQ(read_file(ws / "site" / "unpushed.txt"), "mine\n");
    // A staging folder left over from the failed attempt would appear here as a third entry.
    EXPECT_EQ(entries_of(ws), (std::set<std::string>{".ssh", "site"}));
    const auto errors = messages(logs, kCloneTarget);
    if (c.logged_error.empty()) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_TRUE(errors[0].starts_with(c.logged_error)) << errors[0];
    }
  }
}

// The git host at 127.0.0.2 (sshd holds 127.0.0.1:22) stops answering: the clone ends as any
// failed clone, its staging folder gone and the project free for the next clone.
TEST_F(CloneProject, AHostThatStopsAnsweringEndsTheCloneAndFreesTheProject) {
  // Shortens the time a silent host is given to the 1 s named in the error below. The limits go
  // back to their former values at the end of the test.
  const ScopedTransferLimits limits(quick_transfer_limits());
  const ScopedEnv host("VARNU_GIT_HOST", "127.0.0.2");
  // The first host sends nothing at all and the second falls silent after its greeting, so the
  // limit has to work both before and after the first bytes arrive.
  for (const auto mode : {RogueGitHost::Mode::Silent, RogueGitHost::Mode::SshGreetingThenSilence}) {
    SCOPED_TRACE(mode == RogueGitHost::Mode::Silent ? "silent" : "greets, then silent");
    // Port 22, because the clone address has the form git@host:path, which has no place for a
    // port.
    const RogueGitHost rogue(mode, 22, "127.0.0.2");
    fs::remove_all(ws / "site");
    make_old_copy();
    LogCapture logs;
    const Answer answer = clone(project(7, "site", repository));
    EXPECT_EQ(answer.value, cancelled());
    EXPECT_EQ(read_file(ws / "site" / "unpushed.txt"), "mine\n");
    EXPECT_EQ(entries_of(ws), (std::set<std::string>{".ssh", "site"}));
    const auto errors = messages(logs, kCloneTarget);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].ends_with(
        "klass: 12, message: \"the git host stopped answering: nothing came or went for 1 s\" }"))
        << errors[0];
    // The claim is a temporary, released at the end of this statement. It would have no value if
    // the failed clone still held the project.
    EXPECT_TRUE(platform_git::ProjectFolder::claim(ws, "site").has_value());
  }
}

TEST_F(CloneProject, APlainFileWithTheProjectsNameStays) {
  // A file is not taken for an old working copy that may be replaced.
  std::ofstream(ws / "site") << "a file\n";
  LogCapture logs;
  ::testing::internal::CaptureStdout();
  const Answer answer = clone(project(7, "site", repository));
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(answer.value, cancelled());
  // The clone is begun, and fails.
  EXPECT_NE(printed.find("Cloning git@127.0.0.1:" + repository + ".git into " +
                         (ws / "site").string() + "\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("Clone complete"), std::string::npos) << printed;
  EXPECT_EQ(read_file(ws / "site"), "a file\n");
  EXPECT_TRUE(
      logged(logs, log::Level::Error, kCloneTarget,
             "Cannot clone: '" + (ws / "site").string() + "' exists and is not a directory"));
}

// The staging folder's name is the project's and seven characters more, which the longest folder
// names leave no room for.
TEST_F(CloneProject, ANameWithNoRoomForItsStagingFolderFailsLikeAnyClone) {
  // The name alone fits the usual limit of 255 bytes, so it passes the name check. With seven
  // characters more it has 257 and the staging folder cannot be created.
  const std::string name(250, 'n');
  LogCapture logs;
  const Answer answer = clone(project(7, name, repository));
  EXPECT_EQ(answer.value, cancelled());
  EXPECT_TRUE(logged(logs, log::Level::Error, kCloneTarget, "Cannot clone: File name too long"));
  EXPECT_EQ(entries_of(ws), std::set<std::string>{".ssh"});
}

TEST_F(CloneProject, OnlyATrustedHostKeyLetsTheCloneThrough) {
  const std::string other_key = make_ssh_key_pair(home().home() / "other");
  // The output begins with the key size, as in "256 SHA256:...". Skipping 4 characters passes "256
  // ", and the next 50 are "SHA256:" (7) and the 43 base64 characters of the digest.
  const std::string other_fingerprint =
      output_of({"ssh-keygen", "-l", "-E", "sha256", "-f",
                 (home().home() / "other" / "id_ed25519.pub").string()})
          .substr(4, 50);
  const std::string fixture_line = server->known_hosts_line();
  // Drops the host name before the first space and keeps the key type, the key and whatever ends
  // the line, so that the key can be listed under other hosts or markers.
  const std::string fixture_key = fixture_line.substr(fixture_line.find(' ') + 1);
  const std::string wrong_line = "127.0.0.1 " + other_key + "\n";
  // OpenSSH never accepts a key marked revoked, whichever other line lists it.
  const std::string revoked_line = "@revoked * " + fixture_key;
  const fs::path hashed = home().home() / "hashed_known_hosts";
  // The temporary stream closes at the end of this statement, so ssh-keygen finds the full text.
  // Its -H option hashes the host names in place, and the result is read back below.
  std::ofstream(hashed) << fixture_line;
  run_program({"ssh-keygen", "-q", "-H", "-f", hashed.string()}, home().home());
  const std::string hashed_line = read_file(hashed);
  const std::string unknown =
      "Refused the SSH host key of \"127.0.0.1\": " + server->host_key_fingerprint() +
      " is not in known_hosts and is not the VARNU_GIT_HOST_KEY "
      "setting. Check the key with the host's owner first.";
  const std::string revoked =
      "Refused the SSH host key of \"127.0.0.1\": " + server->host_key_fingerprint() +
      " is marked revoked in known_hosts.";
  // A case without a pin runs with the variable unset. The refusal serves twice: as the line
  // expected in the log and, when empty, as the sign that the clone must succeed.
  struct Case {
    std::string label;
    std::optional<std::string> pin;
    std::string user_known_hosts;
    std::string app_known_hosts;
    std::string refusal;  // the logged refusal; empty when the key is trusted
  };
  // Trusted cases come first, then unknown keys, then revoked ones. A pin must match exactly apart
  // from the padding: "sha256:" in small letters is refused. A revocation wins over everything
  // else, whether it stands before or after the listing line, in the same file or the other one,
  // and even over a pin of that key.
  const Case cases[] = {
      {"the pinned key", server->host_key_fingerprint(), "", "", ""},
      {"the pinned key with padding", server->host_key_fingerprint() + "=", "", "", ""},
      {"the user's known_hosts", std::nullopt, fixture_line, "", ""},
      {"the program's known_hosts", std::nullopt, "", fixture_line, ""},
      {"the user's known_hosts, host name hashed", std::nullopt, hashed_line, "", ""},
      {"one of the hosts of a line", std::nullopt, "git.example.test," + fixture_line, "", ""},
      {"another key revoked", std::nullopt, "@revoked * " + other_key + "\n" + fixture_line, "",
       ""},
      {"nothing known", std::nullopt, "", "", unknown},
      {"another pinned key", other_fingerprint, "", "", unknown},
      {"the pin in other letters", "sha256:" + server->host_key_fingerprint().substr(7), "", "",
       unknown},
      {"the key as a certificate authority", std::nullopt, "@cert-authority " + fixture_line, "",
       unknown},
      {"another key known for the host", std::nullopt, wrong_line, wrong_line, unknown},
      {"the key known for another port", std::nullopt, "[127.0.0.1]:2222 " + fixture_key, "",
       unknown},
      {"revoked and listed", std::nullopt, revoked_line + fixture_line, "", revoked},
      {"listed and then revoked", std::nullopt, fixture_line + revoked_line, "", revoked},
      {"revoked by the user, listed by the program", std::nullopt, revoked_line, fixture_line,
       revoked},
      {"revoked by the program, listed by the user", std::nullopt, fixture_line, revoked_line,
       revoked},
      {"revoked and pinned", server->host_key_fingerprint(), revoked_line, "", revoked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(ws / "site");
    make_old_copy();
    const ScopedEnv pin("VARNU_GIT_HOST_KEY", c.pin);
    fs::create_directories(home().home() / ".ssh");
    // Both files are written in each case, even with empty text: opening them truncates what the
    // case before left.
    std::ofstream(home().home() / ".ssh" / "known_hosts") << c.user_known_hosts;
    std::ofstream(ws / ".ssh" / "known_hosts") << c.app_known_hosts;
    LogCapture logs;
    const Answer answer = clone(project(7, "site", repository));
    const bool trusted = c.refusal.empty();
    EXPECT_EQ(answer.ok, trusted) << answer.value.dump();
    if (trusted) {
      EXPECT_TRUE(messages(logs, kCloneTarget).empty());
    } else {
      EXPECT_TRUE(logged(logs, log::Level::Error, kCloneTarget, c.refusal));
    }
    // A trusted key must lead to the old copy being replaced, and a refused one must leave it
    // alone.
    EXPECT_EQ(fs::exists(ws / "site" / "unpushed.txt"), !trusted);
  }
}

TEST_F(CloneProject, ARefusedKeyIsOfferedOnceAndTheCloneEnds) {
  // The host stops accepting the key, while its own host key stays trusted, so the failure comes
  // at sign-in.
  server->revoke_all();
  make_old_copy();
  LogCapture logs;
  const Answer answer = clone(project(7, "site", repository));
  EXPECT_EQ(answer.value, cancelled());
  EXPECT_TRUE(logged(logs, log::Level::Error, kCloneTarget,
                     "Cannot clone: Error { code: -16, klass: 23, message: \"the git host refused "
                     "the SSH key\" }"));
  EXPECT_EQ(read_file(ws / "site" / "unpushed.txt"), "mine\n");
  // One sign-in attempt with the key, not one per try the server would still allow.
  const std::string log = server->log();
  // libgit2 asks for credentials again after a refusal, so a callback that kept offering the same
  // key would show up here as more than one attempt.
  std::size_t attempts = 0;
  for (auto at = log.find("Failed publickey for git"); at != std::string::npos;
       at = log.find("Failed publickey for git", at + 1)) {
    ++attempts;
  }
  EXPECT_EQ(attempts, 1u) << log;
}

TEST_F(CloneProject, WithoutAKeyPairTheCloneFails) {
  fs::remove(ws / ".ssh" / "id_ed25519");
  fs::remove(ws / ".ssh" / "id_ed25519.pub");
  LogCapture logs;
  const Answer answer = clone(project(7, "site", repository));
  EXPECT_EQ(answer.value, cancelled());
  const auto errors = messages(logs, kCloneTarget);
  ASSERT_EQ(errors.size(), 1u);
  // Just the start is compared; the rest of the text is left open.
  EXPECT_TRUE(errors[0].starts_with("Cannot clone: ")) << errors[0];
}

TEST_F(CloneProject, ASecondCloneOfTheSameProjectIsRefusedWhileTheFirstRuns) {
  make_old_copy();
  {
    // Holding the claim stands in for a running clone without needing a second thread. It is
    // released at the end of this block, which lets the clone after it succeed.
    auto running = platform_git::ProjectFolder::claim(ws, "site");
    ASSERT_TRUE(running.has_value());
    const Answer answer = clone(project(7, "site", repository));
    EXPECT_EQ(answer.value, cancelled("Another clone or deployment of \"site\" is running."));
    EXPECT_EQ(read_file(ws / "site" / "unpushed.txt"), "mine\n");
  }
  EXPECT_TRUE(clone(project(7, "site", repository)).ok);
}

// A clone killed once its checkout is complete leaves that checkout behind, not yet in the
// project's place, and a kill in the middle of the swap leaves the old working copy moved aside.
TEST_F(CloneProject, WhatAKilledCloneLeavesIsNeverListedAndTheNextCloneClearsIt) {
  const std::string shop = server->add_repository("shop", {{"Gemfile", "source 'new'\n"}});
  const fs::path destination = ws / "shop";
  // Derived from the destination alone, so the test can name the same folders that a later clone
  // of this project looks for.
  const platform_git::Staging staging = platform_git::staging_for(destination);
  zentrova::model::Project record;
  record.id = 8;
  record.name = "shop";
  record.repository = shop;
  for (const bool in_the_swap : {false, true}) {
    SCOPED_TRACE(in_the_swap ? "killed in the swap" : "killed before the swap");
    // The round before ended with a good clone, so the old copy has to be built again.
    fs::remove_all(destination);
    fs::create_directories(destination / ".git");
    std::ofstream(destination / "Gemfile") << "source 'old'\n";
    ::testing::internal::CaptureStdout();
    // Called directly, because this step fills the staging folder and leaves the destination as it
    // is. Stopping here is the state of a clone killed before the swap.
    const auto cloned = platform_git::clone_platform_repository(ws, record, destination, staging);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(cloned.has_value());
    // The first half of the swap: the old copy is moved aside and nothing stands in its place yet.
    if (in_the_swap) fs::rename(destination, staging.aside);

    const Answer listed = dispatch("get_list_repositories");
    ASSERT_TRUE(listed.ok) << listed.value.dump();
    // A leftover folder listed under its own name would fail here. In the second round the
    // project's own folder is missing, and an empty list passes too.
    for (const auto& entry : listed.value) {
      EXPECT_EQ(entry.at("name"), "shop") << listed.value.dump();
    }
    // A clone that fails puts the old working copy back; one that succeeds replaces it.
    EXPECT_EQ(clone(project(8, "shop", shop + "-missing")).value, cancelled());
    EXPECT_EQ(entries_of(ws), (std::set<std::string>{".ssh", "shop"}));
    EXPECT_EQ(read_file(destination / "Gemfile"), "source 'old'\n");
    ASSERT_TRUE(clone(project(8, "shop", shop)).ok);
    EXPECT_EQ(entries_of(ws), (std::set<std::string>{".ssh", "shop"}));
    EXPECT_EQ(read_file(destination / "Gemfile"), "source 'new'\n");
  }
}

}  // namespace
}  // namespace varnu::test
