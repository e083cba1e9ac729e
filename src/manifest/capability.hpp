#pragma once
// The window's one capability, resolved: which "plugin:" commands the local page of the window
// "main" may call, with their command scopes and the plugins' global scopes. The program's own
// commands stand outside it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "varnu/shell/context.hpp"

namespace varnu::manifest {

struct Grant {
  bool local = true;                  // the context: pages served from the app origin
  std::vector<std::string> windows;   // window label patterns
  std::vector<std::string> webviews;  // web-view label patterns
  std::optional<int> command_scope;   // number in ResolvedCapability::command_scopes
};

struct Scope {
  shell::Json allow = shell::Json::array();
  shell::Json deny = shell::Json::array();
};

struct ResolvedCapability {
  std::map<std::string, std::vector<Grant>> allowed;  // "plugin:<key>|<command>" -> grants
  std::map<std::string, std::vector<Grant>> denied;
  std::map<int, Scope> command_scopes;
  std::map<std::string, Scope> global_scopes;  // by plugin key
  bool has_app_manifest = false;               // the program's own commands pass without a check
};

const ResolvedCapability& resolved_capability();

// The refusal of every command the capability does not grant to the caller.
std::string refusal_text(const std::string& command);

std::shared_ptr<const shell::CommandAuthority> make_command_authority();

}  // namespace varnu::manifest
