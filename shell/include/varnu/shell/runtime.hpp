#pragma once
// The asynchronous runtime: a worker pool for command tasks, a blocking pool for long work (git
// clones and pushes) and one ordered lane for work the page relies on happening in the order it
// asked (the editor's file commands). Work handed to any of them must not touch GTK or WebKit;
// answers go back through a Reply or AppHandle::run_on_main.

#include <functional>

namespace varnu::shell {

class Runtime {
 public:
  virtual ~Runtime() = default;
  virtual void spawn(std::function<void()> task) = 0;
  // For work that may wait on a peer for long. It answers from where it runs: a worker that
  // waited for it would be held as long, and with every worker held nothing else runs.
  virtual void spawn_blocking(std::function<void()> task) = 0;
  // One task at a time, in the order handed in, on a thread of its own: off the main thread, yet
  // each task sees every effect of the ones before it and answers after them.
  virtual void spawn_in_order(std::function<void()> task) = 0;
};

}  // namespace varnu::shell
