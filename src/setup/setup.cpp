#include "src/setup/setup.hpp"

#include <nlohmann/json.hpp>

#include "varnu/log/log.hpp"

namespace varnu::setup {
namespace {

constexpr std::string_view kTarget = "varnu_lib::setup";

std::string quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void setup(shell::AppHandle& app) {
  log::debug(kTarget, "App identifier: {}", app.context().identifier);
  const auto data_dir = app.app_data_dir();
  log::debug(kTarget, "App data dir: {}",
             data_dir ? "Ok(" + quoted(data_dir->string()) + ")"
                      : "Err(" + quoted(data_dir.error()) + ")");
  ensure_stored_setting(app);
}

}  // namespace varnu::setup
