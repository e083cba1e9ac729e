/*
 * Rejects each command at once with a message naming the plugin key and the command, and returns
 * true every time.
 */
#include "varnu/shell/unsupported_plugin.hpp"

namespace varnu::shell {

bool UnsupportedPlugin::handle(AppHandle& /*app*/, std::string_view command,
                               Invocation& invocation) {
  invocation.reply.reject("plugin:" + key_ + "|" + std::string(command) +
                          " is not supported by Varnu on this platform");
  return true;
}

}  // namespace varnu::shell
