/*
 * Turns a fixed table of plugin commands into lookup maps, then decides for each call whether the
 * caller may run the command and which scopes go with it. A call is tested against the denials
 * first and the grants second; the command scopes of the matching grants are gathered, and the
 * plugin's global scope is added last. The maps are built on first use and only read afterwards,
 * so all authority objects share one copy. A command without an entry is refused, and so is one
 * whose grants do not fit the caller.
 */
#include "src/manifest/capability.hpp"

#include <initializer_list>
#include <string_view>

#include <fmt/format.h>

#include "varnu/shell/glob.hpp"

namespace varnu::manifest {
namespace {

constexpr std::string_view kWindow = "main";
// Ties the watch grant to its entry in command_scopes. Both must use the same number, because
// admit() looks it up with at(), which throws when the entry is absent.
constexpr int kWatchScope = 1;

// One row of the grant table. Command names stand here without their prefix; resolve() joins them
// with the plugin key into the full form that admit() looks up.
struct PluginCommands {
  std::string_view plugin;
  std::initializer_list<std::string_view> commands;
};

// What the capability grants, by plugin: the core defaults (app, event, image, menu, path,
// resources, tray, webview, window) plus dragging, and the default or single permissions of
// clipboard-manager, dialog, fs, global-shortcut, log, notification, opener, os, process and
// store. Nothing of http, shell or oauth.
// clang-format off
const PluginCommands kGranted[] = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version",
      "shell_version"}},
    {"clipboard-manager", {"write_text"}},
    {"dialog", {"ask", "confirm", "message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    // The two "scope-app-*" names stand among the commands of fs's default permissions, so they
    // are granted although no command bears them.
    {"fs",
     {"copy_file", "exists", "mkdir", "open", "read_dir", "read_file", "read_text_file",
      "read_text_file_lines", "read_text_file_lines_next", "remove", "rename", "unwatch", "watch",
      "write", "write_file", "scope-app-index", "scope-app-recursive"}},
    {"global-shortcut",
     {"is_registered", "register", "register_all", "unregister", "unregister_all"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"log", {"log"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
      "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
      "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
      "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
    {"notification",
     {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
      "get_pending", "is_permission_granted", "list_channels", "notify", "permission_state",
      "register_action_types", "register_listener", "remove_active", "request_permission",
      "show"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"os", {"arch", "exe_extension", "family", "locale", "os_type", "platform", "version"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"process", {"exit", "restart"}},
    {"resources", {"close"}},
    {"store",
     {"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload",
      "reset", "save", "set", "values"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
      "set_visible"}},
    {"webview",
     {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"available_monitors", "current_monitor", "cursor_position", "get_all_windows",
      "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
      "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
      "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
      "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
      "scale_factor", "start_dragging", "theme", "title"}},
};
// clang-format on

ResolvedCapability resolve() {
  // Each pair in the table becomes one key, such as "plugin:log|log", holding one grant. A pair
  // listed twice would gather a second grant under its key, not replace the first. The denied map
  // stays empty.
  ResolvedCapability resolved;
  for (const auto& [plugin, commands] : kGranted) {
    for (const auto command : commands) {
      Grant grant;
      // The web-view patterns stay empty and the local flag keeps its default of true, so such a
      // grant fits only a local page in a window whose label matches.
      grant.windows = {std::string(kWindow)};
      if (plugin == "fs" && command == "watch") grant.command_scope = kWatchScope;
      resolved.allowed[fmt::format("plugin:{}|{}", plugin, command)].push_back(std::move(grant));
    }
  }
  resolved.command_scopes[kWatchScope] =
      Scope{shell::Json::array({"*", "**/*"}), shell::Json::array()};
  // Both lists are empty: admit() finds this entry for an admitted fs command, but it adds no
  // allowed or denied values.
  resolved.global_scopes["fs"] = Scope{};
  resolved.global_scopes["opener"] = Scope{shell::Json::array({{{"url", "mailto:*"}},
                                                               {{"url", "tel:*"}},
                                                               {{"url", "http://*"}},
                                                               {{"url", "https://*"}}}),
                                           shell::Json::array()};
  return resolved;
}

// An empty pattern list matches no label, so a grant without web-view patterns is decided by its
// window patterns alone.
bool any_label_matches(std::string_view label, const std::vector<std::string>& patterns) {
  for (const auto& pattern : patterns) {
    if (shell::glob_matches(label, pattern)) return true;
  }
  return false;
}

// Either label is enough to identify the caller, but the page's origin must agree as well: a local
// grant does not fit a remote page, nor a remote grant a local one.
bool grant_matches(const Grant& grant, const shell::Invocation& call) {
  const bool caller = any_label_matches(call.window_label, grant.windows) ||
                      any_label_matches(call.webview_label, grant.webviews);
  return caller && grant.local == call.local_page;
}

// Cuts out the text between the prefix and the bar: in "plugin:fs|watch" the bar is at 9 and the
// prefix is 7 long, which leaves the two characters "fs". The prefix holds no bar, so the length
// cannot go below zero. Other commands give an empty key, under which resolve() stores no global
// scope.
std::string plugin_key(const std::string& command) {
  constexpr std::string_view kPrefix = "plugin:";
  const auto bar = command.find('|');
  if (!command.starts_with(kPrefix) || bar == std::string::npos) return {};
  return command.substr(kPrefix.size(), bar - kPrefix.size());
}

// Copies element by element so that the scopes of several grants form one flat list; pushing the
// whole array would nest it.
void append(shell::Json& to, const shell::Json& values) {
  for (const auto& value : values) to.push_back(value);
}

// Holds no state of its own: admit() reads the shared resolved capability, so separate instances
// work from the same grants.
class CapabilityAuthority : public shell::CommandAuthority {
 public:
  std::expected<shell::Scopes, std::string> admit(const shell::Invocation& call) const override {
    const auto& capability = resolved_capability();
    // Denials are tested before grants, so a single matching denial outweighs any number of
    // grants.
    if (auto denied = capability.denied.find(call.command); denied != capability.denied.end()) {
      for (const auto& grant : denied->second) {
        if (grant_matches(grant, call)) return std::unexpected(refusal_text(call.command));
      }
    }
    auto allowed = capability.allowed.find(call.command);
    if (allowed == capability.allowed.end()) return std::unexpected(refusal_text(call.command));
    bool admitted = false;
    shell::Scopes scopes;
    // The loop does not stop at the first match, because each matching grant may bring a command
    // scope of its own. A grant without a scope number still admits the call.
    for (const auto& grant : allowed->second) {
      if (!grant_matches(grant, call)) continue;
      admitted = true;
      if (grant.command_scope) {
        const auto& scope = capability.command_scopes.at(*grant.command_scope);
        append(scopes.command_allow, scope.allow);
        append(scopes.command_deny, scope.deny);
      }
    }
    // Reached when the command is known but no grant fits the caller. The text is the same as for
    // an unknown command.
    if (!admitted) return std::unexpected(refusal_text(call.command));
    // The global scope depends on the plugin alone, not on which grant matched:
    // "plugin:opener|open_url" receives opener's four url patterns, while "plugin:log|log" finds
    // no entry and leaves the global lists as they were constructed.
    if (auto global = capability.global_scopes.find(plugin_key(call.command));
        global != capability.global_scopes.end()) {
      scopes.global_allow = global->second.allow;
      scopes.global_deny = global->second.deny;
    }
    return scopes;
  }
};

}  // namespace

// The local static is initialised once even when several threads make the first call together, and
// the returned reference stays valid until the program ends.
const ResolvedCapability& resolved_capability() {
  static const ResolvedCapability resolved = resolve();
  return resolved;
}

std::string refusal_text(const std::string& command) {
  return fmt::format("Command {} not allowed by the access control list", command);
}

std::shared_ptr<const shell::CommandAuthority> make_command_authority() {
  return std::make_shared<CapabilityAuthority>();
}

}  // namespace varnu::manifest
