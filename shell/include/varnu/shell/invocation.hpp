#pragma once
// One call of the page: a command name with its JSON argument object, who called, and the reply.

#include <string>

#include "varnu/shell/json.hpp"
#include "varnu/shell/reply.hpp"

namespace varnu::shell {

// What the permission check hands to an admitted plugin command: the command scopes of the
// matching grants and the plugin's global scope ("allow" and "deny" lists of JSON values whose
// meaning belongs to the plugin).
struct Scopes {
  Json command_allow = Json::array();
  Json command_deny = Json::array();
  Json global_allow = Json::array();
  Json global_deny = Json::array();
};

struct Invocation {
  std::string command;  // "get_setting", or "plugin:store|get"
  Json args = Json::object();
  std::string window_label;  // "main"
  std::string webview_label;
  bool local_page = false;  // the caller's page is served from the application origin
  Scopes scopes;            // filled by the permission check for plugin commands
  Reply reply;
};

}  // namespace varnu::shell
