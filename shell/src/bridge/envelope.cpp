#include "bridge/envelope.hpp"

#include <simdjson.h>

#include "bridge/quick_json.hpp"
#include "depth_limited_json.hpp"

namespace varnu::shell::bridge {

namespace {

std::expected<Json, std::string> read_message(std::string_view text) {
  std::optional<Json> read = read_json_quickly(text, kMaxMessageDepth);
  if (!read) read = parse_json_within_depth(text, kMaxMessageDepth);
  if (!read) {
    return std::unexpected("the bridge message is nested deeper than " +
                           std::to_string(kMaxMessageDepth) + " levels");
  }
  if (!read->is_object()) return std::unexpected("the bridge message is not a JSON object");
  return std::move(*read);
}

std::expected<Call, std::string> call_of(Json& message) {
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

}  // namespace

std::expected<Call, std::string> parse_call(std::string_view text) {
  auto message = read_message(text);
  if (!message) return std::unexpected(message.error());
  return call_of(*message);
}

std::expected<Call, std::string> parse_posted_call(std::string_view body) {
  const std::size_t line_end = body.find('\n');
  if (line_end == std::string_view::npos) {
    return std::unexpected("the posted bridge call has no header line");
  }
  auto message = read_message(body.substr(0, line_end));
  if (!message) return std::unexpected(message.error());
  const auto key = message->find("text");
  if (key == message->end() || !key->is_string()) {
    return std::unexpected("the posted bridge call names no text argument");
  }
  const std::string name = key->get<std::string>();
  auto call = call_of(*message);
  if (!call) return call;
  const std::string_view text = body.substr(line_end + 1);
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    return std::unexpected("the text of " + call->command + " is not UTF-8");
  }
  call->args[name] = std::string(text);
  return call;
}

std::string envelope(bool ok, const Json& value) {
  // Texts from files and the network may hold invalid UTF-8; replace rather than fail the answer.
  return std::string(ok ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)") +
         value.dump(-1, ' ', false, Json::error_handler_t::replace) + "}";
}

}  // namespace varnu::shell::bridge
