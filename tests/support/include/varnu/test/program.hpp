#pragma once
// Other programs a test starts (OpenSSH's tools, for instance), with the test's environment and
// standard input from /dev/null.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace varnu::test {

struct ProgramRun {
  int exit_code = -1;  // 128 + the signal when it was killed; -1 when it could not start
  std::string output;  // standard output and standard error, interleaved as written
};

// Runs the program (looked up in PATH) to its end.
ProgramRun run_to_end(const std::vector<std::string>& argv);

// Runs the program to its end and answers its output; throws std::runtime_error with the output
// when it does not exit with 0.
std::string output_of(const std::vector<std::string>& argv);

// A program running beside the test; its standard output and error go to `log_file`. It is
// stopped (SIGTERM, then waited for) at the end of the scope.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::vector<std::string>& argv, const std::filesystem::path& log_file);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // Whether it is still running (false once it has exited).
  bool running();

 private:
  pid_t pid_ = -1;
};

}  // namespace varnu::test
