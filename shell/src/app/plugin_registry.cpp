/*
 * Keeps the plugins in registration order and splits them with one index: those before `started_`
 * are initialized, the rest are waiting. Page loads, exit work and start scripts reach only the
 * started ones.
 */
#include "app/plugin_registry.hpp"

#include <algorithm>

namespace varnu::shell {

// Only registers; the plugin stays idle until `init_pending` runs. The key must differ from those
// of waiting plugins too.
std::expected<void, std::string> PluginRegistry::add(std::unique_ptr<Plugin> plugin) {
  if (!plugin) return std::unexpected("an empty plugin cannot be registered");
  if (find(plugin->key()) != nullptr) {
    return std::unexpected("a plugin with the key \"" + std::string(plugin->key()) +
                           "\" is already registered");
  }
  plugins_.push_back(std::move(plugin));
  return {};
}

// Resumes at `started_`, so a later call initializes only plugins added since.
std::expected<void, std::string> PluginRegistry::init_pending(AppHandle& app) {
  for (; started_ < plugins_.size(); ++started_) {
    Plugin& plugin = *plugins_[started_];
    if (auto started = plugin.init(app); !started) {
      // The key is copied first because erasing destroys the plugin. `started_` does not move: if
      // B fails in A, B, C, it stays 1, which is now C's position, and the next call starts there.
      const std::string key(plugin.key());
      plugins_.erase(plugins_.begin() + static_cast<std::ptrdiff_t>(started_));
      return std::unexpected("the plugin \"" + key + "\" failed to start: " + started.error());
    }
  }
  return {};
}

Plugin* PluginRegistry::find(std::string_view key) const {
  auto it = std::find_if(plugins_.begin(), plugins_.end(),
                         [key](const auto& plugin) { return plugin->key() == key; });
  return it == plugins_.end() ? nullptr : it->get();
}

void PluginRegistry::page_loaded(AppHandle& app, std::string_view webview_label) {
  for (std::size_t i = 0; i < started_; ++i) plugins_[i]->on_page_load(app, webview_label);
}

void PluginRegistry::exit_all(AppHandle& app) {
  for (std::size_t i = 0; i < started_; ++i) plugins_[i]->on_exit(app);
}

std::vector<std::string> PluginRegistry::start_scripts() const {
  std::vector<std::string> scripts;
  for (std::size_t i = 0; i < started_; ++i) {
    if (auto script = plugins_[i]->start_script(); !script.empty()) {
      scripts.push_back(std::move(script));
    }
  }
  return scripts;
}

}  // namespace varnu::shell
