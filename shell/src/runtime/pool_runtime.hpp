#pragma once
// The asynchronous runtime behind AppHandle::runtime(): a worker pool for command tasks, a
// blocking pool for long work and a one-thread ordered lane. Each starts on first use, so an idle
// application owns no extra threads.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

#include "varnu/shell/runtime.hpp"

namespace boost::asio {
class thread_pool;
}

namespace varnu::shell {

class PoolRuntime final : public Runtime {
 public:
  // As many workers as cores (two at least); blocking threads twice that, eight at least.
  PoolRuntime();
  PoolRuntime(std::size_t workers, std::size_t blocking);
  ~PoolRuntime() override;
  PoolRuntime(const PoolRuntime&) = delete;
  PoolRuntime& operator=(const PoolRuntime&) = delete;

  void spawn(std::function<void()> task) override;
  void spawn_blocking(std::function<void()> task) override;
  void spawn_in_order(std::function<void()> task) override;

  // Tasks queued or running on any pool.
  int pending() const { return pending_.load(); }

  // Waits for the ordered lane's queued tasks (the page's last file writes) and stops it.
  void finish_in_order();

  // Waits for every queued task and stops the pools.
  void join();

 private:
  void post(std::unique_ptr<boost::asio::thread_pool>& pool, std::size_t threads,
            std::function<void()> task);

  const std::size_t worker_threads_;
  const std::size_t blocking_threads_;
  std::mutex mutex_;
  std::unique_ptr<boost::asio::thread_pool> workers_;
  std::unique_ptr<boost::asio::thread_pool> blocking_;
  std::unique_ptr<boost::asio::thread_pool> ordered_;
  std::atomic<int> pending_{0};
};

}  // namespace varnu::shell
