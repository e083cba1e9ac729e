#pragma once
// The in-process git engine (libgit2 over libssh2). Every user of it calls engine_init() first.

#include <string>

namespace varnu::git {

// Initialises libssh2 and then libgit2, once per process. They are never shut down: a clone on
// the blocking pool may outlive the window.
void engine_init();

// The engine's message for the last failure on this thread; when the transfer watch of this
// thread stopped its transfer (transfer_watch.hpp), the watch's reason instead.
std::string engine_error_text();

// A failure of the engine: the code the failing call returned, with the class and message it
// recorded on this thread.
struct EngineError {
  int code = -1;
  int klass = 0;
  std::string message;

  // Error { code: -16, klass: 23, message: "…" }
  std::string debug() const;
  // The message, then "; class=Ssh (23)" when there is a class and "; code=Auth (-16)" when the
  // code is not the generic one.
  std::string display() const;
};

// The failure that a call which returned `code` left on this thread; for a transfer the watch
// stopped, the watch's reason with the class Net.
EngineError last_engine_error(int code);

}  // namespace varnu::git
