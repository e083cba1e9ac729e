#pragma once

namespace varnu {

// Assembles the desktop shell with its plugins, setup hook and command handler, and runs it on the
// calling (main) thread. It never returns: the process ends with the event loop's exit code once
// the window is closed, or with 101 on a fatal start-up path (message on standard error).
[[noreturn]] void run();

}  // namespace varnu
