#pragma once
// The application's plugins in registration order, looked up by key.

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "varnu/shell/plugin.hpp"

namespace varnu::shell {

class PluginRegistry {
 public:
  // Adds a plugin without starting it; keys are unique.
  std::expected<void, std::string> add(std::unique_ptr<Plugin> plugin);
  // Starts every plugin added so far that has not started, in registration order.
  std::expected<void, std::string> init_pending(AppHandle& app);

  Plugin* find(std::string_view key) const;
  void page_loaded(AppHandle& app, std::string_view webview_label);
  void exit_all(AppHandle& app);
  // The start scripts of the started plugins, in registration order.
  std::vector<std::string> start_scripts() const;

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::size_t started_ = 0;
};

}  // namespace varnu::shell
