#include "runtime/pool_runtime.hpp"

#include <algorithm>
#include <exception>
#include <thread>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "varnu/log/log.hpp"

namespace varnu::shell {
namespace {

constexpr std::string_view kTarget = "varnu_shell::runtime";

std::size_t default_worker_threads() {
  return std::max(2u, std::thread::hardware_concurrency());
}

// Git clones and pushes wait on the network for long; more threads than cores keep a few of them
// from starving each other.
std::size_t default_blocking_threads() {
  return std::max<std::size_t>(8, 2 * default_worker_threads());
}

}  // namespace

PoolRuntime::PoolRuntime() : PoolRuntime(default_worker_threads(), default_blocking_threads()) {}

PoolRuntime::PoolRuntime(std::size_t workers, std::size_t blocking)
    : worker_threads_(workers), blocking_threads_(blocking) {}

PoolRuntime::~PoolRuntime() {
  join();
}

void PoolRuntime::spawn(std::function<void()> task) {
  post(workers_, worker_threads_, std::move(task));
}

void PoolRuntime::spawn_blocking(std::function<void()> task) {
  post(blocking_, blocking_threads_, std::move(task));
}

void PoolRuntime::spawn_in_order(std::function<void()> task) {
  // A pool of one thread runs its queue first in, first out.
  post(ordered_, 1, std::move(task));
}

void PoolRuntime::post(std::unique_ptr<boost::asio::thread_pool>& pool, std::size_t threads,
                       std::function<void()> task) {
  boost::asio::thread_pool* target = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!pool) pool = std::make_unique<boost::asio::thread_pool>(threads);
    target = pool.get();
  }
  ++pending_;
  boost::asio::post(*target, [this, task = std::move(task)]() mutable {
    // An exception must not escape into the pool's thread, which would end the process; the
    // task's own Reply, destroyed here unanswered, rejects the page's call.
    try {
      task();
    } catch (const std::exception& e) {
      log::error(kTarget, "a task failed: {}", e.what());
    } catch (...) {
      log::error(kTarget, "a task failed with an unknown exception");
    }
    task = nullptr;
    --pending_;
  });
}

void PoolRuntime::finish_in_order() {
  std::unique_ptr<boost::asio::thread_pool> ordered;
  {
    std::lock_guard lock(mutex_);
    ordered = std::move(ordered_);
  }
  if (ordered) ordered->join();
}

void PoolRuntime::join() {
  std::unique_ptr<boost::asio::thread_pool> workers;
  std::unique_ptr<boost::asio::thread_pool> blocking;
  std::unique_ptr<boost::asio::thread_pool> ordered;
  {
    std::lock_guard lock(mutex_);
    workers = std::move(workers_);
    blocking = std::move(blocking_);
    ordered = std::move(ordered_);
  }
  if (workers) workers->join();
  if (blocking) blocking->join();
  if (ordered) ordered->join();
}

}  // namespace varnu::shell
