#pragma once

#include <expected>
#include <string>

#include "varnu/shell/app.hpp"

namespace varnu::setup {

// The start-up work inside the running application; its only error stops the program.
std::expected<void, std::string> setup_hook(shell::AppHandle& app);

}  // namespace varnu::setup
