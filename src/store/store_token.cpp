#include "src/store/token.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/store.hpp"

namespace varnu::store {
namespace {
constexpr std::string_view kTarget = "varnu_lib::store::store_token";
}

void store_token(shell::AppHandle& app, std::string token) {
  auto store = shell::store::open(app, kAccountStore);
  // The store's own reason stays out of the line: it may quote what it refused.
  if (!store || !(*store)->set(std::string(kAccessTokenKey), shell::Json(std::move(token)))) {
    log::error(kTarget, "Error storing access token.");
    return;
  }
  log::debug(kTarget, "Access token is stored.");
}

}  // namespace varnu::store
