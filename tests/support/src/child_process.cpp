/*
 * Runs a function in a forked child and carries its string back through a pipe, next to the
 * child's wait status. The other functions are called inside such a child, since the rights and
 * limits they change last as long as the process.
 */
#include "varnu/test/child_process.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace varnu::test {

ChildEnd run_in_child(const std::function<std::string()>& work) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(pipe_fds[0]);
    const std::string answer = work();
    std::string_view rest = answer;
    while (!rest.empty()) {
      const ssize_t written = ::write(pipe_fds[1], rest.data(), rest.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) ::_exit(3);
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  // The pipe is emptied before waitpid: a child with an answer larger than the pipe holds would
  // block in write and never end.
  ChildEnd end;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    end.answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  while (::waitpid(pid, &end.status, 0) < 0 && errno == EINTR) {
  }
  return end;
}

bool become_user(uid_t uid, gid_t gid) {
  // The user goes last, because giving up root first would take away the right to change the
  // groups.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 &&
         ::setresuid(uid, uid, uid) == 0;
}

bool limit_descriptors(rlim_t count) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  // Only the soft limit moves; the hard one stays as read.
  limit.rlim_cur = count;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

void die_on_writes_past(rlim_t bytes) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  rlimit size{};
  ::getrlimit(RLIMIT_FSIZE, &size);
  size.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &size);
  std::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace varnu::test
