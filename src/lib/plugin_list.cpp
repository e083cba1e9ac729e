/*
 * Builds the plugins in the order of the key list: the log plugin for "log", an UnsupportedPlugin
 * carrying the key for the others.
 */
#include "src/lib/plugin_list.hpp"

#include "varnu/shell/log_plugin.hpp"
#include "varnu/shell/unsupported_plugin.hpp"

namespace varnu {

std::vector<std::unique_ptr<shell::Plugin>> make_plugin_list() {
  std::vector<std::unique_ptr<shell::Plugin>> plugins;
  for (const char* key : {"store", "log", "opener", "process", "os", "dialog", "http", "shell",
                          "clipboard-manager", "notification", "fs"}) {
    // The string_view makes this compare text; two char pointers would compare addresses.
    plugins.push_back(std::string_view(key) == "log"
                          ? shell::make_log_plugin()
                          : std::make_unique<shell::UnsupportedPlugin>(key));
  }
  return plugins;
}

}  // namespace varnu
