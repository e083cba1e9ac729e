#pragma once
// A program started by a test: its own environment (the test's, with changes), standard output
// and error captured in files, waited for with a time limit and killed if still running at the
// end of the scope.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace varnu::desktop {

struct ChildOptions {
  std::vector<std::string> argv;
  // Variables to set (a value) or remove (nullopt) in the child's copy of the test's environment.
  std::map<std::string, std::optional<std::string>> env;
  std::filesystem::path stdout_file = "/dev/null";
  std::filesystem::path stderr_file = "/dev/null";
};

class ChildProcess {
 public:
  explicit ChildProcess(const ChildOptions& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code, or 128 + signal number; none when the time ran out.
  std::optional<int> wait(std::chrono::milliseconds limit);
  bool running();
  void kill();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

std::string read_file(const std::filesystem::path& file);

}  // namespace varnu::desktop
