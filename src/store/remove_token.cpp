#include "src/store/token.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/store.hpp"

namespace varnu::store {
namespace {
constexpr std::string_view kTarget = "varnu_lib::store::remove_token";
}

void remove_token(shell::AppHandle& app) {
  auto store = shell::store::open(app, kAccountStore);
  if (!store) {
    log::error(kTarget, "Error removing access token.");
    return;
  }
  (*store)->erase(kAccessTokenKey);
  log::debug(kTarget, "Access token is removed.");
}

}  // namespace varnu::store
