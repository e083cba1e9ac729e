/*
 * Formats the complaint about a plugin argument, with key and command in backticks and the reason
 * last.
 */
#include "varnu/shell/plugin_args.hpp"

namespace varnu::shell {

std::string invalid_plugin_arg(std::string_view command, std::string_view key,
                               std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

}  // namespace varnu::shell
