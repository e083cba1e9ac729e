/*
 * Chooses the receiver of a page call by its name and turns a refusal, an unknown name or an
 * exception into a rejection. Plugin calls pass the authority before the plugin is looked up;
 * other names go straight to the application's handler.
 */
#include "bridge/command_router.hpp"

#include <exception>

namespace varnu::shell::bridge {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

std::string not_found(const Invocation& invocation) {
  return "Command " + invocation.command + " not found";
}

}  // namespace

// The registry is held by reference and must outlive the router.
CommandRouter::CommandRouter(const PluginRegistry& plugins,
                             std::shared_ptr<const CommandAuthority> authority,
                             CommandHandler handler)
    : plugins_(plugins), authority_(std::move(authority)), handler_(std::move(handler)) {}

void CommandRouter::route(AppHandle& app, Invocation& invocation) const {
  // Handlers are the program's and the plugins' code; whatever they throw ends here as a
  // rejection of this one call instead of tearing down the event loop.
  try {
    if (invocation.command.starts_with(kPluginPrefix)) {
      route_plugin(app, invocation);
    } else if (!handler_ || !handler_(app, invocation)) {
      invocation.reply.reject(not_found(invocation));
    }
  } catch (const std::exception& e) {
    invocation.reply.reject(invocation.command + " failed: " + e.what());
  } catch (...) {
    invocation.reply.reject(invocation.command + " failed");
  }
}

void CommandRouter::route_plugin(AppHandle& app, Invocation& invocation) const {
  // A view into `invocation.command`, which must stay unchanged while `name` is in use.
  // "plugin:window|start_dragging" leaves "window|start_dragging", with the bar at 6.
  const std::string_view name = std::string_view(invocation.command).substr(kPluginPrefix.size());
  const auto bar = name.find('|');
  if (bar == std::string_view::npos) {
    invocation.reply.reject(not_found(invocation));
    return;
  }
  // Without an authority every plugin command is refused, not let through.
  if (!authority_) {
    invocation.reply.reject(invocation.command + " not allowed: no access control list is set");
    return;
  }
  auto scopes = authority_->admit(invocation);
  if (!scopes) {
    invocation.reply.reject(scopes.error());
    return;
  }
  // Stored before the plugin runs, so that its handler finds the admitted scopes in the
  // invocation.
  invocation.scopes = std::move(*scopes);
  Plugin* plugin = plugins_.find(name.substr(0, bar));
  if (plugin == nullptr || !plugin->handle(app, name.substr(bar + 1), invocation)) {
    invocation.reply.reject(not_found(invocation));
  }
}

}  // namespace varnu::shell::bridge
