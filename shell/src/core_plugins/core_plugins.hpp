#pragma once
// The shell's own plugins, registered ahead of the application's: event, app and window with the
// commands the page uses, and path, webview, image, menu, resources and tray as registered-only.

#include <memory>
#include <vector>

#include "events/listener_table.hpp"
#include "varnu/shell/plugin.hpp"

namespace varnu::shell {

std::vector<std::unique_ptr<Plugin>> make_core_plugins(events::ListenerTable& listeners);

}  // namespace varnu::shell
