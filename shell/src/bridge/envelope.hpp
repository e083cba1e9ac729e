#pragma once
// The bridge's wire format. The page posts the text {"cmd": NAME, "args": {…}} and receives the
// text {"ok": true, "value": V} or {"ok": false, "error": E}; its promise then resolves with V or
// rejects with the raw E. A message that is no JSON object, names no command or nests deeper than
// kMaxMessageDepth is refused with a text.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "varnu/shell/json.hpp"

namespace varnu::shell::bridge {

// How deep a message may nest, the message object itself counted. Copies, conversions and writers
// of JSON values recurse once per level, so deeper input is refused where it first arrives; the
// platform's record reader stops at the same depth.
inline constexpr std::size_t kMaxMessageDepth = 128;

struct Call {
  std::string command;
  Json args = Json::object();
};

std::expected<Call, std::string> parse_call(std::string_view text);

// A call whose longest text argument travels apart from the rest, as the body of a request to the
// application origin: the header {"cmd": NAME, "args": {…}, "text": KEY} on one line, a line feed,
// then the text of argument KEY itself. Refused as parse_call refuses, and when the header names
// no argument or the text is not UTF-8.
std::expected<Call, std::string> parse_posted_call(std::string_view body);
// Where on the application origin the page posts such calls.
inline constexpr std::string_view kPostedCallPath = "__bridge";
std::string envelope(bool ok, const Json& value);

}  // namespace varnu::shell::bridge
