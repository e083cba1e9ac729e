#include "src/git/engine.hpp"

#include <git2.h>
#include <libssh2.h>

#include <mutex>

namespace varnu::git {

void engine_init() {
  static std::once_flag once;
  std::call_once(once, [] {
    libssh2_init(0);
    git_libgit2_init();
  });
}

std::string engine_error_text() {
  const git_error* error = git_error_last();
  return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

EngineError last_engine_error(int code) {
  const git_error* error = git_error_last();
  if (error == nullptr) return EngineError{code, 0, "unknown error"};
  return EngineError{code, error->klass, error->message != nullptr ? error->message : ""};
}

}  // namespace varnu::git
