#pragma once
// Reading the arguments of a plugin command, with the bridge's error text:
// "invalid args `<key>` for command `<command>`: <reason>".

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "varnu/shell/invocation.hpp"

namespace varnu::shell {

std::string invalid_plugin_arg(std::string_view command, std::string_view key,
                               std::string_view reason);

// A required argument.
template <typename T>
std::expected<T, std::string> plugin_arg(const Invocation& invocation, std::string_view command,
                                         std::string_view key) {
  const auto it = invocation.args.find(key);
  if (it == invocation.args.end()) {
    return std::unexpected(invalid_plugin_arg(
        command, key,
        "command " + std::string(command) + " missing required key " + std::string(key)));
  }
  try {
    return it->template get<T>();
  } catch (const Json::exception& e) {
    return std::unexpected(invalid_plugin_arg(command, key, e.what()));
  }
}

// An optional argument: absent and null both read as none.
template <typename T>
std::expected<std::optional<T>, std::string> optional_plugin_arg(const Invocation& invocation,
                                                                 std::string_view command,
                                                                 std::string_view key) {
  const auto it = invocation.args.find(key);
  if (it == invocation.args.end() || it->is_null()) return std::optional<T>{};
  try {
    return std::optional<T>(it->template get<T>());
  } catch (const Json::exception& e) {
    return std::unexpected(invalid_plugin_arg(command, key, e.what()));
  }
}

}  // namespace varnu::shell
