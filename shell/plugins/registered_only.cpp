#include "varnu/shell/plugins.hpp"
#include "varnu/shell/unsupported_plugin.hpp"

namespace varnu::shell::plugins {
namespace {

class ScriptedPlugin : public UnsupportedPlugin {
 public:
  ScriptedPlugin(std::string key, std::string_view script)
      : UnsupportedPlugin(std::move(key)), script_(script) {}
  std::string start_script() const override { return std::string(script_); }

 private:
  std::string_view script_;
};

// window.alert shows a message and window.confirm asks, both through the dialog commands.
constexpr std::string_view kDialogScript = R"js((function () {
  function invoke(command, args) { return window.__varnu.invoke(command, args); }
  window.alert = function (message) {
    invoke('plugin:dialog|message', { message: String(message) }).catch(function () {});
  };
  window.confirm = function (message) {
    return invoke('plugin:dialog|confirm', { message: String(message) });
  };
})();
)js";

// A Notification that hands each notification to the notification commands; permission starts
// denied and changes only when the page asks for it.
constexpr std::string_view kNotificationScript = R"js((function () {
  function invoke(command, args) { return window.__varnu.invoke(command, args || {}); }
  var permission = 'denied';
  function Notification(title, options) {
    var body = Object.assign({}, options || {}, { title: String(title) });
    invoke('plugin:notification|notify', { options: body }).catch(function () {});
  }
  Object.defineProperty(Notification, 'permission', { get: function () { return permission; } });
  Notification.requestPermission = function () {
    return invoke('plugin:notification|request_permission').then(
      function (state) { permission = state; return state; },
      function () { return permission; });
  };
  Object.defineProperty(window, 'Notification', { value: Notification, writable: true, configurable: true });
})();
)js";

// Links with target "_blank" go to the shell's open command (which the window is not granted), so
// such a click opens nothing; the opener's window handler then sees it cancelled.
constexpr std::string_view kShellScript = R"js((function () {
  function install() {
    document.body.addEventListener('click', function (event) {
      var link = event.target && event.target.closest ? event.target.closest('a') : null;
      if (!link) return;
      var href = link.href || '';
      if (href === '' || !/^(https?:\/\/|mailto:|tel:)/.test(href) || link.target !== '_blank') return;
      window.__varnu.invoke('plugin:shell|open', { path: href }).catch(function () {});
      event.preventDefault();
    });
  }
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', install);
  } else {
    install();
  }
})();
)js";

}  // namespace

std::unique_ptr<Plugin> make_dialog() {
  return std::make_unique<ScriptedPlugin>("dialog", kDialogScript);
}

std::unique_ptr<Plugin> make_notification() {
  return std::make_unique<ScriptedPlugin>("notification", kNotificationScript);
}

std::unique_ptr<Plugin> make_shell() {
  return std::make_unique<ScriptedPlugin>("shell", kShellScript);
}

std::unique_ptr<Plugin> make_registered_only(std::string key) {
  return std::make_unique<UnsupportedPlugin>(std::move(key));
}

std::unique_ptr<Plugin> make_global_shortcut() {
  return make_registered_only("global-shortcut");
}

}  // namespace varnu::shell::plugins
