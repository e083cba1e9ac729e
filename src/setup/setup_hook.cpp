#include "src/setup/setup_hook.hpp"

#include "src/setup/setup.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/plugins.hpp"

namespace varnu::setup {
namespace {
constexpr std::string_view kTarget = "varnu_lib";
}

std::expected<void, std::string> setup_hook(shell::AppHandle& app) {
  log::info(kTarget, "Varnu has started.");
  // The page may register system-wide shortcuts through it; the program registers none.
  if (auto registered = app.register_plugin(shell::plugins::make_global_shortcut()); !registered) {
    return registered;
  }
  setup(app);
  return {};
}

}  // namespace varnu::setup
