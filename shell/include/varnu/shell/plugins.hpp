#pragma once
// The shell plugins the application registers besides the store (varnu/shell/store.hpp) and the
// shell's own core plugins. Commands a plugin does not provide on this platform pass the
// permission check and are answered with a clear "not supported" rejection.

#include <memory>
#include <string>
#include <string_view>

#include "varnu/shell/invocation.hpp"
#include "varnu/shell/plugin.hpp"

namespace varnu::shell::plugins {

// Opens http, https, mailto and tel addresses in the user's default handler; its start script
// sends Ctrl/Shift-clicked and target="_blank" links there.
std::unique_ptr<Plugin> make_opener();
// Writes text to the clipboard.
std::unique_ptr<Plugin> make_clipboard_manager();
// Registered only; their start scripts route window.alert/confirm, window.Notification and
// target="_blank" links to their (not granted or not supported) commands.
std::unique_ptr<Plugin> make_dialog();
std::unique_ptr<Plugin> make_notification();
std::unique_ptr<Plugin> make_shell();
// Registered only, with no start script: "process", "os", "http", "fs", "global-shortcut".
std::unique_ptr<Plugin> make_registered_only(std::string key);
std::unique_ptr<Plugin> make_global_shortcut();

// Whether the opener's scopes admit `url`: some allow pattern matches and no deny pattern does.
// Patterns are {"url": "<glob>"} objects whose "*" matches any run of characters; the scheme
// is compared without regard to case.
bool url_in_scope(std::string_view url, const Scopes& scopes);

}  // namespace varnu::shell::plugins
