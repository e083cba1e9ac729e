#include "bridge/envelope.hpp"

namespace varnu::shell::bridge {

std::expected<Call, std::string> parse_call(std::string_view text) {
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return std::unexpected("the bridge message is not a JSON object");
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) {
    return std::unexpected("the bridge message names no command");
  }
  Call call{cmd->get<std::string>(), Json::object()};
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) {
      return std::unexpected("the arguments of " + call.command + " are not a JSON object");
    }
    call.args = std::move(*args);
  }
  return call;
}

std::string envelope(bool ok, const Json& value) {
  // Texts from files and the network may hold invalid UTF-8; replace rather than fail the answer.
  return std::string(ok ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)") +
         value.dump(-1, ' ', false, Json::error_handler_t::replace) + "}";
}

}  // namespace varnu::shell::bridge
