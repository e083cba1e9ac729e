#pragma once
// Work done in a forked child process: what a kill or another user's rights do to it, seen from
// the test that stays alive. Fork only from a test that runs no other threads.

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace varnu::test {

struct ChildEnd {
  std::string answer;  // what `work` returned, when it returned
  int status = 0;      // as waitpid gives it
};

// Runs `work` in a child process and waits for it to end.
ChildEnd run_in_child(const std::function<std::string()>& work);

// The unprivileged user the system calls "nobody", and its group.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Inside a child: become `uid` and `gid` with no supplementary groups; false when refused.
bool become_user(uid_t uid, gid_t gid);

// Inside a child: the process may hold no more than `count` descriptors open; false when refused.
bool limit_descriptors(rlim_t count);

// Inside a child: a write that takes any file past `bytes` bytes ends the process (SIGXFSZ),
// as a kill in the middle of the write would; no core file is left.
void die_on_writes_past(rlim_t bytes);

}  // namespace varnu::test
