#pragma once
// Long git work runs on the runtime's blocking pool, never on a worker of the asynchronous one.

#include <exception>
#include <expected>
#include <string>
#include <utility>

#include "varnu/shell/runtime.hpp"

namespace varnu::platform_git {

// Runs `work` on the blocking pool and waits for its result. A task that did not complete (it
// threw) gives the runtime's description of how it ended instead.
template <typename F>
auto on_blocking_pool(shell::Runtime& runtime, F work)
    -> std::expected<decltype(work()), std::string> {
  auto result = runtime.run_blocking(std::move(work));
  try {
    return result.get();
  } catch (const std::exception& error) {
    return std::unexpected(std::string(error.what()));
  } catch (...) {
    return std::unexpected(std::string("the task ended abnormally"));
  }
}

}  // namespace varnu::platform_git
