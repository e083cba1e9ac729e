#pragma once
// Sends one page call to where it belongs: "plugin:<key>|<command>" through the permission check
// to the plugin, every other name to the application's command handler. Every call is answered:
// an unknown name, a refusal and a handler that throws all reject.

#include <memory>

#include "app/plugin_registry.hpp"
#include "varnu/shell/app.hpp"

namespace varnu::shell::bridge {

class CommandRouter {
 public:
  CommandRouter(const PluginRegistry& plugins, std::shared_ptr<const CommandAuthority> authority,
                CommandHandler handler);

  void route(AppHandle& app, Invocation& invocation) const;

 private:
  void route_plugin(AppHandle& app, Invocation& invocation) const;

  const PluginRegistry& plugins_;
  std::shared_ptr<const CommandAuthority> authority_;
  CommandHandler handler_;
};

}  // namespace varnu::shell::bridge
