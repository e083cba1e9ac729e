#pragma once
// The door from the page into the program's own commands.

#include "varnu/shell/app.hpp"

namespace varnu {

// Recognises one of the program's commands by its exact name, reads its arguments and answers the
// invocation's reply (now for synchronous commands, later for the ones run as tasks). Returns
// false when no command bears the name.
bool dispatch_command(shell::AppHandle& app, shell::Invocation& invocation);

}  // namespace varnu
