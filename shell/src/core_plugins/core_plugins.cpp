/*
 * Builds the list of built-in plugins: the three with commands of their own first, then one
 * UnsupportedPlugin for each remaining key.
 */
#include "core_plugins/core_plugins.hpp"

#include "core_plugins/app_plugin.hpp"
#include "core_plugins/event_plugin.hpp"
#include "core_plugins/window_plugin.hpp"
#include "varnu/shell/unsupported_plugin.hpp"

namespace varnu::shell {

std::vector<std::unique_ptr<Plugin>> make_core_plugins(events::ListenerTable& listeners) {
  std::vector<std::unique_ptr<Plugin>> plugins;
  // The event plugin keeps a reference to the table, so the table must outlive the returned list.
  plugins.push_back(std::make_unique<EventPlugin>(listeners));
  plugins.push_back(std::make_unique<AppPlugin>());
  plugins.push_back(std::make_unique<WindowPlugin>());
  for (const char* key : {"path", "webview", "image", "menu", "resources", "tray"}) {
    plugins.push_back(std::make_unique<UnsupportedPlugin>(key));
  }
  return plugins;
}

}  // namespace varnu::shell
