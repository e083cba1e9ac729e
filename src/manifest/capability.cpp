#include "src/manifest/capability.hpp"

namespace varnu::manifest {
namespace {

// Placeholder until the resolved capability table lands: admits plugin calls of the local page of
// the window "main".
class MainWindowAuthority : public shell::CommandAuthority {
 public:
  std::expected<shell::Scopes, std::string> admit(const shell::Invocation& call) const override {
    if (call.window_label == "main" && call.local_page) return shell::Scopes{};
    return std::unexpected(call.command + " not allowed by the access control list");
  }
};

}  // namespace

std::shared_ptr<const shell::CommandAuthority> make_command_authority() {
  return std::make_shared<MainWindowAuthority>();
}

}  // namespace varnu::manifest
