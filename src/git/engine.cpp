#include "src/git/engine.hpp"

#include <git2.h>
#include <libssh2.h>

#include <mutex>

#include "src/git/socket_stream.hpp"
#include "src/git/transfer_watch.hpp"

namespace varnu::git {

void engine_init() {
  static std::once_flag once;
  std::call_once(once, [] {
    libssh2_init(0);
    git_libgit2_init();
    register_socket_stream();
  });
}

// A transfer the watch stopped fails in whatever call was waiting on the host; the watch's reason
// says why.
std::string engine_error_text() {
  if (auto stopped = TransferWatch::stop_reason()) return std::move(*stopped);
  const git_error* error = git_error_last();
  return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

EngineError last_engine_error(int code) {
  if (auto stopped = TransferWatch::stop_reason()) {
    return EngineError{code, GIT_ERROR_NET, std::move(*stopped)};
  }
  const git_error* error = git_error_last();
  if (error == nullptr) return EngineError{code, 0, "unknown error"};
  return EngineError{code, error->klass, error->message != nullptr ? error->message : ""};
}

}  // namespace varnu::git
