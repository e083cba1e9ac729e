#pragma once
// Debug forms of texts as the log lines show them: in double quotes, with quotes, backslashes and
// control characters escaped, so a value can never break a log line apart.

#include <optional>
#include <string>
#include <string_view>

namespace zentrova::model {

// "text" with \" and \\ escapes and the control characters escaped as a log line has them.
std::string quoted_debug(std::string_view text);

// None, or Some("text").
std::string optional_debug(const std::optional<std::string>& text);

}  // namespace zentrova::model
