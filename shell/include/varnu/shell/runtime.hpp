#pragma once
// The asynchronous runtime: a worker pool for command tasks and a blocking pool for long work
// (git clones and pushes). Work handed to either must not touch GTK or WebKit; answers go back
// through a Reply or AppHandle::run_on_main.

#include <functional>

namespace varnu::shell {

class Runtime {
 public:
  virtual ~Runtime() = default;
  virtual void spawn(std::function<void()> task) = 0;
  // For work that may wait on a peer for long. It answers from where it runs: a worker that
  // waited for it would be held as long, and with every worker held nothing else runs.
  virtual void spawn_blocking(std::function<void()> task) = 0;
};

}  // namespace varnu::shell
