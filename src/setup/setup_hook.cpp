#include "src/setup/setup_hook.hpp"

#include "varnu/log/log.hpp"

namespace varnu::setup {

std::expected<void, std::string> setup_hook(shell::AppHandle& /*app*/) {
  log::info("varnu_lib", "Varnu has started.");
  return {};
}

}  // namespace varnu::setup
