/*
 * Builds the plugin objects in a fixed order and hands their ownership to the caller. run() moves
 * each one into the builder in that order.
 */
#include "src/app/plugin_list.hpp"

#include "varnu/shell/log_plugin.hpp"
#include "varnu/shell/plugins.hpp"
#include "varnu/shell/store.hpp"

namespace varnu {

std::vector<std::unique_ptr<shell::Plugin>> make_plugin_list() {
  std::vector<std::unique_ptr<shell::Plugin>> plugins;
  // Push order is registration order, so insert a new plugin where it should register and keep the
  // header's list in step.
  plugins.push_back(shell::store::make_plugin());
  plugins.push_back(shell::make_log_plugin());
  plugins.push_back(shell::plugins::make_opener());
  plugins.push_back(shell::plugins::make_registered_only("process"));
  plugins.push_back(shell::plugins::make_registered_only("os"));
  plugins.push_back(shell::plugins::make_dialog());
  plugins.push_back(shell::plugins::make_registered_only("http"));
  plugins.push_back(shell::plugins::make_shell());
  plugins.push_back(shell::plugins::make_clipboard_manager());
  plugins.push_back(shell::plugins::make_notification());
  plugins.push_back(shell::plugins::make_registered_only("fs"));
  return plugins;
}

}  // namespace varnu
