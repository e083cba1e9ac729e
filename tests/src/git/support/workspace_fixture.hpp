#pragma once
// What the workspace tests share: log checks, and git repositories made with the git CLI (tests
// only; the program itself never starts git).

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "varnu/log/log.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/log_capture.hpp"

namespace varnu::test {

// Whether `message` was logged at `level` under exactly `target`.
bool logged(const LogCapture& logs, log::Level level, std::string_view target,
            std::string_view message);

// The messages logged under exactly `target`, in order.
std::vector<std::string> messages(const LogCapture& logs, std::string_view target);

// The whole content of a file (empty when it cannot be read).
std::string read_file(const std::filesystem::path& path);

// Runs a program with `args`, in `cwd`; its exit code, or -1 when it could not start or did not
// exit.
int exit_code_of(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// Runs a program with `args`, in `cwd`; fails the test (and throws) when it does not exit 0.
void run_program(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// The commit HEAD points to, by git.
std::string head_commit(const std::filesystem::path& folder);
// Everything in the working copy committed with git, as a user of the test's own git would;
// answers the new commit's id.
std::string commit_all(const std::filesystem::path& folder, const std::string& message);

// A bare repository at `bare` whose `main` holds `files` (relative path → content) in one commit.
// Symbolic links are given as "->target" contents.
void make_bare_repository(const std::filesystem::path& bare,
                          const std::map<std::string, std::string>& files);

// The workspace a test runs in: a hermetic home plus git settings that keep the user's and the
// system's git configuration out.
class WorkspaceTest {
 public:
  WorkspaceTest();
  const HermeticHome& home() const { return home_; }
  // $XDG_DATA_HOME/<identifier>, created.
  std::filesystem::path make_workspace() const;
  std::filesystem::path workspace() const;

 private:
  HermeticHome home_;
  ScopedEnv no_system_config_{"GIT_CONFIG_NOSYSTEM", "1"};
};

}  // namespace varnu::test
