#pragma once
// A shell plugin: a key ("store", "log", …), the commands the page reaches as
// "plugin:<key>|<command>" after the permission check, an optional page start script, and hooks
// for start, page loads and exit.

#include <expected>
#include <string>
#include <string_view>

#include "varnu/shell/invocation.hpp"

namespace varnu::shell {

class AppHandle;

class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view key() const = 0;

  // Runs when the application is built (in registration order) or, for a plugin registered on
  // the running application, at registration. An error stops the start.
  virtual std::expected<void, std::string> init(AppHandle& /*app*/) { return {}; }

  // Script put into every page before the page's own scripts run; empty for none.
  virtual std::string start_script() const { return {}; }

  // Handles an admitted "plugin:<key>|<command>" call on the main thread. Returns false when the
  // plugin has no such command (the shell then rejects the call); otherwise the plugin answers
  // invocation.reply, now or later.
  virtual bool handle(AppHandle& app, std::string_view command, Invocation& invocation) = 0;

  // A new document was committed in a web view: resource ids and listeners of the old page die.
  virtual void on_page_load(AppHandle& /*app*/, std::string_view /*webview_label*/) {}

  // The event loop ended; runs on the main thread before the process exits.
  virtual void on_exit(AppHandle& /*app*/) {}
};

}  // namespace varnu::shell
