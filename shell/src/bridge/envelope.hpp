#pragma once
// The bridge's wire format. The page posts the text {"cmd": NAME, "args": {…}} and receives the
// text {"ok": true, "value": V} or {"ok": false, "error": E}; its promise then resolves with V or
// rejects with the raw E.

#include <expected>
#include <string>
#include <string_view>

#include "varnu/shell/json.hpp"

namespace varnu::shell::bridge {

struct Call {
  std::string command;
  Json args = Json::object();
};

std::expected<Call, std::string> parse_call(std::string_view text);
std::string envelope(bool ok, const Json& value);

}  // namespace varnu::shell::bridge
