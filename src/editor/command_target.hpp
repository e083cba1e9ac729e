#pragma once

#include <string_view>

namespace varnu::editor {

// The log target of the editor commands that share one module.
inline constexpr std::string_view kCommandTarget = "varnu_lib::editor::command";

}  // namespace varnu::editor
