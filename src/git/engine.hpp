#pragma once
// The in-process git engine (libgit2). Every user of it calls engine_init() first.

#include <string>

namespace varnu::git {

// Initialises libgit2 once per process. It is never shut down: a clone on the blocking pool may
// outlive the window.
void engine_init();

// The engine's message for the last failure on this thread.
std::string engine_error_text();

}  // namespace varnu::git
