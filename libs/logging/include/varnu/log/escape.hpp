#pragma once
// Texts that go into one line of the log (or any other one-line form) with every character that
// could end the line, hide part of it or drive a terminal written as a visible escape: \n, \r, \t,
// \0 and \u{..} for the other control characters (C0, DEL, C1) and for Unicode's line and
// paragraph separators. Other bytes, invalid UTF-8 included, pass unchanged.

#include <string>
#include <string_view>

namespace varnu::log {

// Appends `text` escaped; each character of `backslashed` is also written with a backslash in
// front (a quoted form passes "\"\\").
void append_escaped(std::string& out, std::string_view text, std::string_view backslashed = {});

}  // namespace varnu::log
