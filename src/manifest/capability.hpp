#pragma once

#include <memory>

#include "varnu/shell/context.hpp"

namespace varnu::manifest {

// The command authority built from the window's capability: which "plugin:" commands the page of
// the window "main" may call, with their scopes.
std::shared_ptr<const shell::CommandAuthority> make_command_authority();

}  // namespace varnu::manifest
