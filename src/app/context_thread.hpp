#pragma once
// The context-creation thread: the application context is built on a thread of its own with an
// 8 MiB stack (the main thread's may be smaller), and start-up waits for it.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

#include "varnu/shell/context.hpp"

namespace varnu {

inline constexpr std::size_t kContextThreadStackSize = std::size_t{8} << 20;  // 8 MiB

struct ContextThreadError {
  enum class Kind {
    ThreadNotStarted,  // `system_error` says why
    EndedWithoutResult,
  };
  Kind kind;
  std::string system_error;
};

std::expected<shell::AppContext, ContextThreadError> build_on_context_thread(
    const std::function<shell::AppContext()>& build);

}  // namespace varnu
