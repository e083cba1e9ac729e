#pragma once
// The road of every platform request: the connectivity probe, the generic pipeline that maps an
// answer to the expected record or an ErrorResponse, and the sign-in pipeline that maps an answer
// to where the account stands. Each call builds its own clients and shares nothing, so any number
// of calls may run at once on the runtime's worker threads; each call blocks the thread it runs on
// until it is done.

#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/json_reader.hpp"
#include "zentrova/network/http.hpp"

namespace zentrova::network {

inline constexpr std::string_view kNetworkTarget = "zentrova_network::network";

// The probe's own failure text; it is the message of no ErrorCode.
inline constexpr std::string_view kNoInternetMessage =
    "No internet connection. Please check your network settings and try again.";

// One GET to the probe address; true when it answers with a status from 200 to 299. Every
// failure is logged and reads as false.
bool check_internet_connection();

namespace detail {
// Probes, sends, and gives the decoded body of a 200 or 201 answer; every other outcome is the
// ErrorResponse the pipeline maps it to.
std::expected<std::string, model::ErrorResponse> fetch_success_body(const Request& request);
model::ErrorResponse success_body_parse_error(const model::json::Error& error);
}  // namespace detail

// The generic pipeline: the reader reads the record expected on success from the body text (for
// example model::user_from_json).
template <typename Reader>
auto request(const Request& built, Reader reader)
    -> std::expected<typename decltype(reader(std::string_view()))::value_type,
                     model::ErrorResponse> {
  auto body = detail::fetch_success_body(built);
  if (!body) return std::unexpected(std::move(body.error()));
  auto record = reader(*body);
  if (!record) return std::unexpected(detail::success_body_parse_error(record.error()));
  return std::move(*record);
}

struct NotFound {
  friend bool operator==(const NotFound&, const NotFound&) = default;
};
struct Ready {
  std::string access_token;
  friend bool operator==(const Ready&, const Ready&) = default;
};
struct Incomplete {
  model::ErrorCode
      status;  // EmailNotFound, EmailNotVerified, PasswordNotSet or GitHubEmailNotConnected
  friend bool operator==(const Incomplete&, const Incomplete&) = default;
};

// Where an account stands after the sign-in or account-status request.
using AccountStatus = std::variant<NotFound, Ready, Incomplete>;

// "NotFound", {"Ready":{"access_token":"..."}} or {"Incomplete":{"status":1001}}.
nlohmann::ordered_json to_ordered_json(const AccountStatus& status);
std::string account_status_to_json(const AccountStatus& status);

// The sign-in pipeline: no probe; 200 with an Authorization header is Ready, 200 without it and
// 404 are NotFound, 422 with an account error code is Incomplete, everything else NetworkError.
std::expected<AccountStatus, model::ErrorResponse> request_login(const Request& built);

}  // namespace zentrova::network
