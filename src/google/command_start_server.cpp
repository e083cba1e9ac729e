#include <array>

#include <fmt/format.h>

#include "src/google/commands.hpp"
#include "src/google/done_page.hpp"
#include "src/google/google_sign_in.hpp"
#include "src/google/redirect_query.hpp"
#include "varnu/log/log.hpp"

namespace varnu::google {
namespace {

constexpr std::string_view kTarget = "varnu_lib::google::command_start_server";
constexpr std::array<std::uint16_t, 4> kPorts{8000, 8001, 8002, 8003};
// Long enough to choose an account and consent; a sign-in left unfinished frees its port then.
constexpr std::chrono::minutes kWaitLimit{10};

// The code buys the tokens; the state guards the sign-in. Neither is written out.
bool is_secret(std::string_view key) {
  return key == "code" || key == "state";
}

// Whether `target` is the redirect of a sign-in this program started: its `state` names one that
// is waiting for this port and path, and it brings a code or Google's error. The sign-in is then
// claimed, its code kept for the exchange, and the redirect handed to the handler.
bool take_redirect(shell::AppHandle& app, SignIns& sign_ins, std::uint16_t port,
                   std::string_view target) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return false;
  const auto pairs = form_pairs(target.substr(question + 1));
  const auto state = first_value(pairs, "state");
  auto code = first_value(pairs, "code");
  if (!state || (!code && !first_value(pairs, "error"))) return false;
  auto sign_in = sign_ins.claim(*state, port, target.substr(0, question));
  if (!sign_in) return false;
  if (code) sign_ins.keep_code(std::move(*code), std::move(*sign_in));
  handle_oauth_redirect(app, fmt::format("http://127.0.0.1:{}{}", port, target));
  return true;
}

}  // namespace

void handle_oauth_redirect(shell::AppHandle& app, std::string_view address) {
  const std::size_t question = address.find('?');
  log::debug(kTarget, "Received URL: {}", address.substr(0, question));
  if (question == std::string_view::npos) return;
  const std::string_view query = address.substr(question + 1);
  for (const auto& [key, value] : form_pairs(query)) {
    if (!is_secret(key)) log::debug(kTarget, "{} = {}", key, value);
  }
  auto redirect = oauth_redirect_from_query(query);
  if (!redirect) {
    // Google's refusal (error=access_denied) ends here too: the page has no event for it.
    log::debug(kTarget, "The redirect carries no sign-in: {}", redirect.error());
    return;
  }
  app.emit(kRedirectEvent, zentrova::model::to_ordered_json(*redirect));
  log::debug(kTarget, "Emitted event.");
}

std::expected<std::uint16_t, std::string> start_server(shell::AppHandle& app) {
  GoogleSignIn& google = google_sign_in(app);
  ListenerOptions options;
  options.ports.assign(kPorts.begin(), kPorts.end());
  options.page = done_page();
  options.time_limit = kWaitLimit;
  options.on_request = [&app, &sign_ins = google.sign_ins()](std::uint16_t port,
                                                             std::string_view target) {
    return take_redirect(app, sign_ins, port, target);
  };
  return google.listen(options);
}

}  // namespace varnu::google
