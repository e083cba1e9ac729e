/*
 * Logs where the application keeps its data, then runs the settings step. A failed folder lookup
 * appears as Err(...) in the debug line and does not stop ensure_stored_setting from running.
 */
#include "src/setup/setup.hpp"

#include "varnu/log/log.hpp"
#include "zentrova/model/debug_text.hpp"

namespace varnu::setup {
namespace {
constexpr std::string_view kTarget = "varnu_lib::setup";
}

void setup(shell::AppHandle& app) {
  log::debug(kTarget, "App identifier: {}", app.context().identifier);
  const auto data_dir = app.app_data_dir();
  log::debug(kTarget, "App data dir: {}",
             data_dir ? "Ok(" + zentrova::model::quoted_debug(data_dir->string()) + ")"
                      : "Err(" + zentrova::model::quoted_debug(data_dir.error()) + ")");
  ensure_stored_setting(app);
}

}  // namespace varnu::setup
