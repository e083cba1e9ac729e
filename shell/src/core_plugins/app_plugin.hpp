#pragma once
// "app": the application's version, name and identifier from its context.

#include "varnu/shell/unsupported_plugin.hpp"

namespace varnu::shell {

class AppPlugin final : public UnsupportedPlugin {
 public:
  AppPlugin() : UnsupportedPlugin("app") {}
  bool handle(AppHandle& app, std::string_view command, Invocation& invocation) override;
};

}  // namespace varnu::shell
