#include "src/git/engine.hpp"

#include <git2.h>

#include <mutex>

namespace varnu::git {

void engine_init() {
  static std::once_flag once;
  std::call_once(once, [] { git_libgit2_init(); });
}

std::string engine_error_text() {
  const git_error* error = git_error_last();
  return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

}  // namespace varnu::git
