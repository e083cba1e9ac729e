#pragma once

#include <memory>
#include <vector>

#include "varnu/shell/plugin.hpp"

namespace varnu {

// The shell plugins the application registers, in registration order: store, log, opener,
// process, os, dialog, http, shell, clipboard-manager, notification, fs.
std::vector<std::unique_ptr<shell::Plugin>> make_plugin_list();

}  // namespace varnu
