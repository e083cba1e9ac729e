#pragma once
// "window": moving the window with the pointer and toggling its maximised state, the two window
// changes the page's title bar asks for.

#include "varnu/shell/unsupported_plugin.hpp"

namespace varnu::shell {

class WindowPlugin final : public UnsupportedPlugin {
 public:
  WindowPlugin() : UnsupportedPlugin("window") {}
  bool handle(AppHandle& app, std::string_view command, Invocation& invocation) override;
};

}  // namespace varnu::shell
