/*
 * Sends a built Request and turns the answer into a value or an ErrorResponse, along one of two
 * paths. fetch_success_body probes the connection first, then hands back the raw text of a 200 or
 * 201 for the caller to parse. request_login skips the probe and reads the sign-in state from the
 * status, the Authorization header and, for a 422, the body. Each path creates its own HttpClient
 * and reports transport failures as NetworkError, with the details going to the log.
 */
#include "zentrova/network/network.hpp"

#include <nlohmann/json.hpp>
#include <varnu/log/log.hpp>

#include "zentrova/model/authorization.hpp"
#include "zentrova/model/json_writer.hpp"
#include "zentrova/network/settings.hpp"

namespace zentrova::network {
namespace {

using model::ErrorCode;
using model::ErrorResponse;

ErrorResponse network_error() {
  return model::make_error_response(ErrorCode::NetworkError);
}

// Only a token that is visible ASCII, blanks and tabs is taken from the sign-in answer.
bool is_plain_token(std::string_view value) {
  return std::ranges::all_of(value, [](char c) {
    // The cast matters where char is signed: byte 0xC3 would otherwise be negative. An empty value
    // passes, because all_of holds when there is nothing to test.
    auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 32 && byte <= 126);
  });
}

}  // namespace

// True only for a 2xx answer from probe_url(): a 204 passes, while a 302 or 404 that arrives here
// gives false, just like a client that cannot be created or a failed send.
bool check_internet_connection() {
  varnu::log::debug(kNetworkTarget, "Checking internet connection");
  auto client = HttpClient::create();
  if (!client) {
    varnu::log::error(kNetworkTarget, "Failed to create client for connectivity check: {}",
                      client.error().description);
    return false;
  }
  // The status is all the probe needs: a host that sends its headers and then stalls, or a body
  // that never ends, must not hold the call.
  auto response = client->send_for_headers(Request(Method::Get, probe_url()));
  if (!response) {
    varnu::log::error(kNetworkTarget, "Internet connection check failed: {}",
                      response.error().description);
    return false;
  }
  varnu::log::debug(kNetworkTarget, "Internet connection check successful: {}",
                    status_display(response->status));
  return response->status >= 200 && response->status <= 299;
}

namespace detail {

std::expected<std::string, ErrorResponse> fetch_success_body(const Request& request) {
  if (!check_internet_connection()) {
    varnu::log::error(kNetworkTarget, "No internet connection available");
    // Has the same code as network_error() but its own text, so the message is what marks a failed
    // probe.
    return std::unexpected(ErrorResponse{ErrorCode::NetworkError, std::string(kNoInternetMessage)});
  }
  auto client = HttpClient::create();
  // A client that could not be created is folded into response, so the one check below covers both
  // failures. client.error() is evaluated only when client holds no value, as it must be.
  auto response = client ? client->send(request) : std::unexpected(client.error());
  if (!response) {
    varnu::log::error(kNetworkTarget, "Failed to get response: {}", response.error().description);
    return std::unexpected(network_error());
  }
  // Narrower than the probe's 2xx range: a 202 or 204 goes down the error path, and its body is
  // parsed as an error.
  bool success = response->status == 200 || response->status == 201;
  if (!success) varnu::log::error(kNetworkTarget, "Failed to get response: {}", response->status);
  // The body is read before the branch because both outcomes need it: it is either the result or
  // the platform's error. If reading fails, the caller gets NetworkError whatever the status was.
  auto text = response->text();
  if (!text) {
    varnu::log::error(kNetworkTarget, "Failed to get response body: {}", text.error().description);
    return std::unexpected(network_error());
  }
  if (success) return std::move(*text);
  // The platform's own error is passed on as it came. A body that does not parse as one, such as
  // an HTML page with a 502, becomes ParseError.
  auto platform_error = model::error_response_from_json(*text);
  if (platform_error) return std::unexpected(std::move(*platform_error));
  varnu::log::error(kNetworkTarget, "Failed to parse error response: {}",
                    platform_error.error().debug());
  return std::unexpected(model::make_error_response(ErrorCode::ParseError));
}

// Splits one parse error in two: the debug form goes to the log and the display form becomes the
// message the caller receives.
ErrorResponse success_body_parse_error(const model::json::Error& error) {
  varnu::log::error(kNetworkTarget, "Failed to parse response: {}", error.debug());
  return ErrorResponse{ErrorCode::ParseError, error.display()};
}

}  // namespace detail

nlohmann::ordered_json to_ordered_json(const AccountStatus& status) {
  // std::visit needs the same return type for each alternative, hence the explicit one: the first
  // branch returns a string literal, the others objects. The results are "NotFound",
  // {"Ready":{"access_token":...}} and {"Incomplete":{"status":number}}.
  return std::visit(
      [](const auto& variant) -> nlohmann::ordered_json {
        using Variant = std::decay_t<decltype(variant)>;
        if constexpr (std::is_same_v<Variant, NotFound>) {
          return "NotFound";
        } else if constexpr (std::is_same_v<Variant, Ready>) {
          nlohmann::ordered_json inner{{"access_token", variant.access_token}};
          return nlohmann::ordered_json{{"Ready", std::move(inner)}};
        } else {
          nlohmann::ordered_json inner{{"status", model::error_code_number(variant.status)}};
          return nlohmann::ordered_json{{"Incomplete", std::move(inner)}};
        }
      },
      status);
}

std::string account_status_to_json(const AccountStatus& status) {
  return model::compact_json(to_ordered_json(status));
}

// Maps the answer to a state: 200 with a token is Ready, 200 without one and 404 are NotFound, and
// 422 with an error code is Incomplete. The rest, a 401 or 500 for example, is NetworkError.
std::expected<AccountStatus, ErrorResponse> request_login(const Request& built) {
  auto client = HttpClient::create();
  // Only a 200 without a token and a 422 are read on; every other answer is settled by its
  // status and headers, so a body that never ends cannot hold it.
  auto wants_body = [](const Response& answer) {
    return answer.status == 422 ||
           (answer.status == 200 && answer.find_header("Authorization") == nullptr);
  };
  auto response = client ? client->send(built, wants_body) : std::unexpected(client.error());
  if (!response) {
    varnu::log::error(kNetworkTarget, "request_login: Failed to get response: {}",
                      response.error().description);
    return std::unexpected(network_error());
  }
  // Points into response's headers, so it may be used only while response lives and its headers
  // stay unchanged.
  const std::string* authorization = response->find_header("Authorization");
  if (response->status == 200 && authorization != nullptr) {
    // A token with other bytes fails the whole sign-in instead of being trimmed or treated as
    // absent.
    if (!is_plain_token(*authorization)) return std::unexpected(network_error());
    return Ready{*authorization};
  }
  if (response->status == 200) {
    // The body only tells the log why there was no token; the answer is NotFound either way.
    auto text = response->text();
    if (!text) {
      varnu::log::error(kNetworkTarget, "Failed to get response body: {}",
                        text.error().description);
    } else if (auto parsed = model::error_response_from_json(*text); !parsed) {
      varnu::log::error(kNetworkTarget, "Failed to parse error response: {}",
                        parsed.error().debug());
    }
    return NotFound{};
  }
  if (response->status == 404) return NotFound{};
  if (response->status == 422) {
    auto bytes = response->bytes();
    if (!bytes) return std::unexpected(network_error());
    auto authorization_record = model::zrv_authorization_from_bytes(*bytes);
    // A record that parses but has no error_code is also a failure, since Incomplete would have
    // nothing to report.
    if (!authorization_record || !authorization_record->error_code)
      return std::unexpected(network_error());
    return Incomplete{*authorization_record->error_code};
  }
  return std::unexpected(network_error());
}

}  // namespace zentrova::network
