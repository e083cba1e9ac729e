#pragma once
// Other processes as /proc shows them at the moment of the call.

#include <sys/types.h>

#include <vector>

namespace varnu::test {

// The processes whose parent is `parent`.
std::vector<pid_t> child_processes(pid_t parent);

// `root` and every process below it (a web view's web and network processes), root first.
std::vector<pid_t> process_tree(pid_t root);

// Whether the process has ended: gone, or a zombie its parent has not waited for yet (it runs
// nothing and maps no memory any more).
bool has_ended(pid_t pid);

}  // namespace varnu::test
