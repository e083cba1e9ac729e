#include "bridge/envelope.hpp"

#include <simdjson.h>

#include <cstring>
#include <optional>

#include "bridge/quick_json.hpp"
#include "depth_limited_json.hpp"
#include "varnu/text/hex.hpp"

namespace varnu::shell::bridge {

namespace {

// The four hex digits of a \u escape.
std::optional<unsigned> hex4(std::string_view digits) {
  if (digits.size() < 4) return std::nullopt;
  unsigned value = 0;
  for (const char digit : digits.substr(0, 4)) {
    const auto nibble = text::hex_digit_value(digit);
    if (!nibble) return std::nullopt;
    value = value * 16 + *nibble;
  }
  return value;
}

bool is_high_surrogate(unsigned unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(unsigned unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The page's JSON.stringify writes a UTF-16 surrogate that has no partner as its escape ("\ud800"),
// which no UTF-8 text can hold, and both parsers refuse the message for it. The page's own UTF-8
// encoder, which long texts go through, puts U+FFFD in its place; so does this, keeping the length.
// A backslash stands only inside a string in valid JSON, so the escapes are found without parsing.
std::string_view without_lone_surrogates(std::string_view text, std::string& fixed) {
  std::size_t at = 0;
  while (at < text.size()) {
    const void* found = std::memchr(text.data() + at, '\\', text.size() - at);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    if (at + 1 >= text.size() || text[at + 1] != 'u') {
      at += 2;
      continue;
    }
    const auto unit = hex4(text.substr(at + 2));
    if (!unit || (!is_high_surrogate(*unit) && !is_low_surrogate(*unit))) {
      at += 2;
      continue;
    }
    if (is_high_surrogate(*unit) && text.substr(at + 6, 2) == "\\u") {
      if (const auto next = hex4(text.substr(at + 8)); next && is_low_surrogate(*next)) {
        at += 12;
        continue;
      }
    }
    if (fixed.empty()) fixed.assign(text);
    fixed.replace(at + 2, 4, "fffd");
    text = fixed;
    at += 6;
  }
  return text;
}

std::expected<Json, std::string> read_message(std::string_view message_text) {
  std::string fixed;
  const std::string_view text = without_lone_surrogates(message_text, fixed);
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
