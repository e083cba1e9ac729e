#pragma once
// The asynchronous runtime: a worker pool for command tasks and a blocking pool for long work
// (git clones and pushes). Work handed to either must not touch GTK or WebKit; answers go back
// through a Reply or AppHandle::run_on_main.

#include <functional>
#include <future>
#include <memory>

namespace varnu::shell {

class Runtime {
 public:
  virtual ~Runtime() = default;
  virtual void spawn(std::function<void()> task) = 0;
  virtual void spawn_blocking(std::function<void()> task) = 0;

  // Runs `work` on the blocking pool; the future carries its result or the exception it threw.
  template <typename F>
  auto run_blocking(F work) -> std::future<decltype(work())> {
    using R = decltype(work());
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(work));
    auto result = task->get_future();
    spawn_blocking([task] { (*task)(); });
    return result;
  }
};

}  // namespace varnu::shell
