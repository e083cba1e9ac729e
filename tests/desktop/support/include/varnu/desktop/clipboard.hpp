#pragma once
// What a user pastes: the text on the clipboard (the X CLIPBOARD selection) of the display in
// DISPLAY, asked of whichever program holds it, as any program the user pastes into does.

#include <chrono>
#include <expected>
#include <string>

namespace varnu::desktop {

// The clipboard's text, or why there is none: nothing is on the clipboard, its owner gives no
// text, or the owner did not answer within `limit`.
std::expected<std::string, std::string> clipboard_text(
    std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace varnu::desktop
