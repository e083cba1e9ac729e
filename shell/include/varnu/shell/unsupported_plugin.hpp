#pragma once
// A registered plugin whose commands this platform does not provide: the permission check still
// applies, and an admitted call is answered with a clear rejection.

#include <string>

#include "varnu/shell/plugin.hpp"

namespace varnu::shell {

class UnsupportedPlugin : public Plugin {
 public:
  explicit UnsupportedPlugin(std::string key) : key_(std::move(key)) {}
  std::string_view key() const override { return key_; }
  bool handle(AppHandle& app, std::string_view command, Invocation& invocation) override;

 private:
  std::string key_;
};

}  // namespace varnu::shell
