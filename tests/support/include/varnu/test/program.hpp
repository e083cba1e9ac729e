#pragma once
// Other programs a test or a benchmark starts (git, OpenSSH's tools...), with its environment and
// standard input from /dev/null.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace varnu::test {

struct ProgramRun {
  int exit_code = -1;  // 128 + the signal when it was killed; -1 when it could not start
  std::string output;  // what the program wrote, when captured
};

// What becomes of a program's standard output and error.
enum class Output {
  Captured,  // both kept in `ProgramRun::output`, interleaved as written
  // Standard output written to /dev/null, so that a baseline timed against our own work reads
  // nothing more; standard error goes where the caller's goes, to tell why a program failed.
  Discarded,
};

// Runs the program (looked up in PATH) to its end, in the folder `cwd` when one is given.
ProgramRun run_to_end(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {},
                      Output output = Output::Captured);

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
