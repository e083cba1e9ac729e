#pragma once

namespace varnu {

// Assembles the desktop shell with its plugins, setup hook and command handler, and runs it.
// Returns the process exit code; fatal start-up paths end the process with 101.
int run();

}  // namespace varnu
