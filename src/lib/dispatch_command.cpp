/*
 * Resolves `is_debug` with false; any other command returns false with its reply untouched.
 */
#include "src/lib/dispatch_command.hpp"

namespace varnu {

bool dispatch_command(shell::AppHandle& /*app*/, shell::Invocation& invocation) {
  if (invocation.command == "is_debug") {
    invocation.reply.resolve(false);
    return true;
  }
  return false;
}

}  // namespace varnu
