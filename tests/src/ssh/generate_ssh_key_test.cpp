// Key pairs checked by OpenSSH itself: ssh-keygen reads them (key_login_test.cpp signs in with
// them).

#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "src/app/dispatch_command.hpp"
#include "src/manifest/settings.hpp"
#include "src/ssh/commands.hpp"
#include "varnu/shell/store.hpp"
#include "varnu/test/child_process.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/log_capture.hpp"
#include "varnu/test/program.hpp"

namespace varnu::ssh {
namespace {

namespace fs = std::filesystem;
using shell::Json;

constexpr std::string_view kId = "0000000a-0000-4000-8000-000000000000";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

mode_t mode_of(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The names in the folder, hidden ones included.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `work` in a child process traced by this one, and kills the child with SIGKILL as its
// `nth` rename of a file begins (`after` false) or just after it has been done (`after` true).
// Answers whether the child was killed; a child that makes fewer renames ends by itself.
bool killed_at_rename(int nth, bool after, const std::function<void()>& work) {
#if defined(__x86_64__)
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int renames = 0;
  bool in_call = false;
  for (;;) {
    // Signals the child gets meanwhile are not passed on: the work raises none.
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return false;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    in_call = !in_call;
    user_regs_struct registers{};
    ::ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
    const auto call = static_cast<long>(registers.orig_rax);
    if (call != SYS_rename && call != SYS_renameat && call != SYS_renameat2) continue;
    if (in_call) ++renames;
    if (renames == nth && in_call != after) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return true;
    }
  }
#else
  (void)nth, (void)after, (void)work;
  return false;
#endif
}

// Sets the process's umask for the scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

class GenerateSshKey : public ::testing::Test {
 protected:
  fs::path data_dir() const { return home.data_home() / std::string(manifest::kIdentifier); }
  fs::path key_dir() const { return data_dir() / ".ssh"; }
  fs::path private_key() const { return key_dir() / "id_ed25519"; }
  fs::path public_key() const { return key_dir() / "id_ed25519.pub"; }

  SshKeyInfo generate(const std::optional<std::string>& id = std::string(kId)) {
    auto info = command_generate_ssh_key(id);
    if (!info) {
      ADD_FAILURE() << info.error().display();
      return {};
    }
    return *info;
  }

  test::HermeticHome home;
};

TEST_F(GenerateSshKey, OpenSshReadsThePairAndItsFingerprint) {
  test::LogCapture log;
  const SshKeyInfo info = generate();
  EXPECT_EQ(log.lines_of("varnu_lib::ssh"),
            std::vector<std::string>{
                "[varnu_lib::ssh::command_generate_ssh_key][DEBUG] Generating SSH key"});

  EXPECT_EQ(info.private_key_path, private_key().string());
  EXPECT_EQ(info.public_key_path, public_key().string());
  EXPECT_EQ(read_file(public_key()), info.public_key_content);
  static const std::regex line("ssh-ed25519 [A-Za-z0-9+/]{68} e10@zentrova\\.com\n");
  EXPECT_TRUE(std::regex_match(info.public_key_content, line)) << info.public_key_content;
  static const std::regex fingerprint("SHA256:[A-Za-z0-9+/]{43}");
  EXPECT_TRUE(std::regex_match(info.fingerprint, fingerprint)) << info.fingerprint;

  // The private key opens without a passphrase and holds the public key of the line.
  const std::string key_text =
      info.public_key_content.substr(0, info.public_key_content.rfind(' '));
  const auto derived = test::run_to_end({"ssh-keygen", "-y", "-P", "", "-f", private_key()});
  EXPECT_EQ(derived.exit_code, 0) << derived.output;
  EXPECT_EQ(derived.output, key_text + "\n");

  const auto listed = test::run_to_end({"ssh-keygen", "-l", "-E", "sha256", "-f", public_key()});
  EXPECT_EQ(listed.exit_code, 0) << listed.output;
  EXPECT_EQ(listed.output, "256 " + info.fingerprint + " e10@zentrova.com (ED25519)\n");
  // Its own comment is empty (ssh-keygen would take the comment of a .pub file beside it).
  const fs::path alone = home.home() / "alone";
  fs::copy_file(private_key(), alone);
  const auto own = test::run_to_end({"ssh-keygen", "-l", "-E", "sha256", "-f", alone});
  EXPECT_EQ(own.output, "256 " + info.fingerprint + "  (ED25519)\n") << "an empty comment";
}

TEST_F(GenerateSshKey, PrivateKeyTextIsArmouredBase64InLinesOfSeventy) {
  generate();
  const std::string text = read_file(private_key());
  EXPECT_EQ(text.find('\r'), std::string::npos);
  ASSERT_TRUE(text.ends_with("\n"));
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "-----BEGIN OPENSSH PRIVATE KEY-----");
  EXPECT_EQ(lines.back(), "-----END OPENSSH PRIVATE KEY-----");
  static const std::regex base64("[A-Za-z0-9+/=]+");
  for (std::size_t index = 1; index + 1 < lines.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(std::regex_match(lines[index], base64));
    if (index + 2 < lines.size()) {
      EXPECT_EQ(lines[index].size(), 70u);
    } else {
      EXPECT_LE(lines[index].size(), 70u);
    }
  }
}

TEST_F(GenerateSshKey, ModesWhateverTheUmask) {
  for (const mode_t umask : {022, 077, 0, 027}) {
    SCOPED_TRACE(umask);
    fs::remove_all(data_dir());
    {
      const ScopedUmask mask(umask);
      generate();
    }
    EXPECT_EQ(mode_of(private_key()), 0600u);
    EXPECT_EQ(mode_of(public_key()), 0600u);
    EXPECT_EQ(mode_of(key_dir()), 0700u);
    EXPECT_EQ(mode_of(data_dir()) & 077, 0u) << "made by the key command, for the owner only";
  }

  // A key folder another program left open, and a private key made read-only, are mended.
  const ScopedUmask mask(022);
  fs::permissions(key_dir(), fs::perms(0755));
  fs::permissions(private_key(), fs::perms(0444));
  generate();
  EXPECT_EQ(mode_of(key_dir()), 0700u);
  EXPECT_EQ(mode_of(private_key()), 0600u) << "replaced, not written through";
}

TEST_F(GenerateSshKey, ASecondCallReplacesBothFiles) {
  const SshKeyInfo first = generate();
  const std::string first_private = read_file(private_key());
  const SshKeyInfo second = generate();
  EXPECT_EQ(second.private_key_path, first.private_key_path);
  EXPECT_EQ(second.public_key_path, first.public_key_path);
  EXPECT_NE(read_file(private_key()), first_private);
  EXPECT_NE(second.public_key_content, first.public_key_content);
  EXPECT_EQ(second.public_key_content.substr(81), first.public_key_content.substr(81))
      << "the same comment for the same id";
  EXPECT_EQ(read_file(public_key()), second.public_key_content);
  const auto derived = test::run_to_end({"ssh-keygen", "-y", "-P", "", "-f", private_key()});
  EXPECT_EQ(derived.output, second.public_key_content.substr(0, 80) + "\n")
      << "the two files are one pair";
  EXPECT_EQ(names_in(key_dir()), (std::vector<std::string>{"id_ed25519", "id_ed25519.pub"}))
      << "nothing left behind";
}

TEST_F(GenerateSshKey, AFileThatCannotBeReplacedLeavesNoMixedPair) {
  struct Case {
    std::string label;
    bool earlier_pair;
    std::string folder_in_place_of;  // the key file that is a folder
    std::string error;
  };
  const std::vector<Case> cases = {
      {"public key, over an earlier pair", true, "id_ed25519.pub",
       "Failed to write public key: Is a directory (os error 21)"},
      {"public key, first generation", false, "id_ed25519.pub",
       "Failed to write public key: Is a directory (os error 21)"},
      {"private key, over an earlier public key", true, "id_ed25519",
       "Failed to write private key: Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(data_dir());
    std::map<std::string, std::string> before;
    if (c.earlier_pair) {
      generate();
      fs::remove(key_dir() / c.folder_in_place_of);
      for (const auto& name : names_in(key_dir())) before[name] = read_file(key_dir() / name);
    }
    fs::create_directories(key_dir() / c.folder_in_place_of / "inside");

    const auto failed = command_generate_ssh_key(std::string(kId));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), CommandError::ssh_error(c.error));
    EXPECT_TRUE(fs::is_directory(key_dir() / c.folder_in_place_of / "inside"));
    std::map<std::string, std::string> after;
    for (const auto& name : names_in(key_dir())) {
      if (name != c.folder_in_place_of) after[name] = read_file(key_dir() / name);
    }
    EXPECT_EQ(after, before) << "the earlier files as they were, and nothing new";
  }
}

// A generation killed while it writes its new private key leaves the old pair as it was; the
// next generation removes what the killed one left, and only that.
TEST_F(GenerateSshKey, WhatAKilledGenerationLeftGoesWithTheNext) {
  generate();
  const std::string old_private = read_file(private_key());
  const std::string old_public = read_file(public_key());
  const std::vector<std::string> others = {
      ".id_ed25519.next0", ".id_ed25519.new.old", ".id_ed25519.pub.next",
      "id_ed25519.new",    ".other.new",          ".id_ed25519.old-0123abcd",
  };
  for (const auto& name : others) std::ofstream(key_dir() / name) << name;
  const auto end = test::run_in_child([] {
    test::die_on_writes_past(16);
    (void)command_generate_ssh_key(std::string(kId));
    return std::string("not killed");
  });
  ASSERT_TRUE(WIFSIGNALED(end.status)) << end.answer;
  EXPECT_EQ(read_file(private_key()), old_private);
  EXPECT_EQ(read_file(public_key()), old_public);

  generate();
  std::vector<std::string> expected = others;
  expected.insert(expected.end(), {"id_ed25519", "id_ed25519.pub"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(key_dir()), expected);
  for (const auto& name : others) EXPECT_EQ(read_file(key_dir() / name), name);
}

// A generation killed at or just after any of its renames leaves, once the key is next read,
// one whole pair, the old or the new; while the public key on disk is the old one, so is the
// private key beside it. Nothing of the cut-short generation is left.
TEST_F(GenerateSshKey, AGenerationKilledAtAnyRenameLeavesOneWholePair) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the rename is found by its x86-64 system call number";
#endif
  generate();
  int kills = 0;
  for (int nth = 1;; ++nth) {
    bool ended_by_itself = false;
    for (const bool after : {false, true}) {
      SCOPED_TRACE((after ? "just after rename " : "at rename ") + std::to_string(nth));
      const std::string old_private = read_file(private_key());
      const std::string old_public = read_file(public_key());
      if (!killed_at_rename(nth, after, [] { (void)command_generate_ssh_key(std::string(kId)); })) {
        ended_by_itself = true;
        break;
      }
      ++kills;
      {
        test::FakeApp app{std::string(manifest::kIdentifier)};
        app.add_plugin(shell::store::make_plugin());
        ASSERT_TRUE(
            (*shell::store::open(app, ".setting.dat"))
                ->set("setting", {{"id", kId}, {"haptic_feedback", true}, {"ssh_key", nullptr}}));
        test::Call get("get_setting");
        ASSERT_TRUE(dispatch_command(app, get.invocation()));
        const test::Answer setting = get.wait();
        ASSERT_TRUE(setting.ok) << setting.value.dump();
        EXPECT_EQ(setting.value["ssh_key"], read_file(public_key()));
      }
      const std::string public_text = read_file(public_key());
      const auto derived = test::run_to_end({"ssh-keygen", "-y", "-P", "", "-f", private_key()});
      EXPECT_EQ(derived.output, public_text.substr(0, 80) + "\n") << "the two files are one pair";
      if (public_text == old_public) {
        EXPECT_EQ(read_file(private_key()), old_private) << "the registered private key is kept";
      }
      EXPECT_EQ(names_in(key_dir()), (std::vector<std::string>{"id_ed25519", "id_ed25519.pub"}));
      if (HasFailure()) return;
    }
    if (ended_by_itself) break;
  }
  EXPECT_GE(kills, 4) << "a generation renames at least twice";
}

TEST_F(GenerateSshKey, CommentNumberFromTheIdThroughTheBridge) {
  test::FakeApp app{std::string(manifest::kIdentifier)};
  const auto call = [&app](Json args) {
    test::Call invocation("generate_ssh_key", std::move(args));
    EXPECT_TRUE(dispatch_command(app, invocation.invocation()));
    return invocation.wait();
  };
  // A call the bridge refuses writes nothing.
  const test::Answer refused = call({{"id", 5}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(
      refused.value,
      "invalid args `id` for command `generate_ssh_key`: invalid type: integer `5`, expected a "
      "string");
  EXPECT_FALSE(fs::exists(key_dir()));

  struct Case {
    Json args;
    std::optional<std::string> number;  // none: random
  };
  const std::vector<Case> cases = {
      {Json::object(), std::nullopt},
      {{{"id", nullptr}}, std::nullopt},
      {{{"id", "not-a-uuid"}}, std::nullopt},
      {{{"id", "0000000A-0000-4000-8000-000000000000"}}, "10"},
      {{{"id", "{ffffffff-0000-4000-8000-000000000000}"}}, "4294967295"},
      {{{"id", "urn:uuid:00000000-0000-4000-8000-000000000000"}}, "0"},
  };
  static const std::regex comment(" e([0-9]{1,10})@zentrova\\.com\n$");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    const test::Answer answer = call(c.args);
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    const std::string line = answer.value["public_key_content"];
    std::smatch number;
    ASSERT_TRUE(std::regex_search(line, number, comment)) << line;
    if (c.number) {
      EXPECT_EQ(number[1], *c.number);
    } else {
      EXPECT_LE(std::stoull(number[1]), 4294967295ULL);
    }
    EXPECT_EQ(answer.value.size(), 4u);
    EXPECT_EQ(answer.value.begin().key(), "private_key_path");
  }
}

TEST_F(GenerateSshKey, GetSettingShowsTheNewPublicKey) {
  test::FakeApp app{std::string(manifest::kIdentifier)};
  app.add_plugin(shell::store::make_plugin());
  ASSERT_TRUE((*shell::store::open(app, ".setting.dat"))
                  ->set("setting", {{"id", kId}, {"haptic_feedback", true}, {"ssh_key", nullptr}}));
  const SshKeyInfo info = generate();
  test::Call get("get_setting");
  ASSERT_TRUE(dispatch_command(app, get.invocation()));
  const test::Answer setting = get.wait();
  ASSERT_TRUE(setting.ok) << setting.value.dump();
  EXPECT_EQ(setting.value["ssh_key"], info.public_key_content);
}

TEST_F(GenerateSshKey, WithoutADataFolderNothingIsWritten) {
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  test::LogCapture log;
  EXPECT_EQ(command_generate_ssh_key(std::nullopt).error(),
            CommandError::failed_to_get_app_data_dir());
  EXPECT_EQ(log.lines_of("varnu_lib"),
            (std::vector<std::string>{
                "[varnu_lib::ssh::command_generate_ssh_key][DEBUG] Generating SSH key",
                "[varnu_lib::git::utils][DEBUG] Failed to get app_data_dir"}));
}

}  // namespace
}  // namespace varnu::ssh
