#pragma once
// What the workspace tests share: captured log lines, a runtime made of plain threads, and git
// repositories made with the git CLI (tests only; the program itself never starts git).

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "varnu/log/log.hpp"
#include "varnu/shell/runtime.hpp"
#include "varnu/test/environment.hpp"

namespace varnu::test {

struct LogLine {
  log::Level level;
  std::string target;
  std::string message;
  bool operator==(const LogLine&) const = default;
};

// Collects every record written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<LogLine> lines() const;
  bool contains(const LogLine& line) const;
  // The messages written under `target`, in order.
  std::vector<std::string> messages(std::string_view target) const;

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

// Each task on a thread of its own; every thread is joined when the runtime ends.
class ThreadRuntime : public shell::Runtime {
 public:
  ~ThreadRuntime() override;
  void spawn(std::function<void()> task) override;
  void spawn_blocking(std::function<void()> task) override;

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

// Runs a program with `args`, in `cwd`; fails the test (and throws) when it does not exit 0.
void run_program(const std::vector<std::string>& args, const std::filesystem::path& cwd);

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
