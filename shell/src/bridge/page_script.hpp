#pragma once
// The script put into every page of the application origin before the page's own scripts run:
// the frozen global window.__varnu (invoke, transformCallback, unregisterCallback, __dispatch,
// convertFileSrc, os) and the title bar's drag-region handling.

#include <string>
#include <string_view>

namespace varnu::shell::bridge {

struct OsFacts {
  std::string eol;
  std::string type;
  std::string platform;
  std::string family;
  std::string version;
  std::string arch;
  std::string exe_extension;
};

OsFacts current_os_facts();
// `call_token` is the secret the script's posted calls carry.
std::string page_bridge_script(const OsFacts& os, std::string_view call_token);

}  // namespace varnu::shell::bridge
