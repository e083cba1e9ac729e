/*
 * Starts programs with posix_spawnp and turns their wait status into one exit code. run_to_end
 * collects the output through a pipe or drops it, output_of adds a throw on failure, and
 * BackgroundProgram keeps the process id until the program is found ended or the scope closes.
 */
#include "varnu/test/program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace varnu::test {
namespace {

// Starts the program with standard input from /dev/null, standard output on `output_fd` and
// standard error on `error_fd` (the caller's own when -1), in the folder `cwd` when one is given.
pid_t spawn_with_output(const std::vector<std::string>& argv, int output_fd, int error_fd,
                        const std::filesystem::path& cwd = {}) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const auto& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  // The argument list must end with a null pointer; the others point into `argv`, which outlives
  // the call.
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 stay open in the program, while the caller's close-on-exec originals
  // do not.
  posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
  if (error_fd >= 0) posix_spawn_file_actions_adddup2(&actions, error_fd, STDERR_FILENO);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A program ended by SIGTERM, signal 15, gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The exit code of the started program `pid` once it has ended; -1 when it never started.
int wait_for(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exit_code_of(status);
}

}  // namespace

ProgramRun run_to_end(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                      Output output) {
  ProgramRun run;
  if (output == Output::Discarded) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return run;
    const pid_t pid = spawn_with_output(argv, null, -1, cwd);
    ::close(null);
    run.exit_code = wait_for(pid);
    return run;
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return run;
  // Both streams share one pipe, which keeps their order.
  const pid_t pid = spawn_with_output(argv, pipe_fds[1], pipe_fds[1], cwd);
  ::close(pipe_fds[1]);
  char buffer[4096];
  // Read returns 0 once no write end is open, which is why the parent closes its own first.
  // Reading comes before waiting, so a program with much output cannot block on a full pipe. If
  // nothing was started, the loop ends at once and the exit code is -1.
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  run.exit_code = wait_for(pid);
  return run;
}

std::string output_of(const std::vector<std::string>& argv) {
  ProgramRun run = run_to_end(argv);
  if (run.exit_code != 0) {
    throw std::runtime_error(argv.front() + " ended with " + std::to_string(run.exit_code) + ": " +
                             run.output);
  }
  return std::move(run.output);
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     const std::filesystem::path& log_file) {
  const int fd = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // `pid_` stays -1, so started() answers false.
  if (fd < 0) return;
  pid_ = spawn_with_output(argv, fd, fd);
  ::close(fd);
}

BackgroundProgram::~BackgroundProgram() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  wait_for(pid_);
}

bool BackgroundProgram::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
  // The program has been waited for and its id may be used again, so the destructor must not
  // signal it.
  pid_ = -1;
  return false;
}

}  // namespace varnu::test
