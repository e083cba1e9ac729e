#pragma once
// Most account commands tell the page one thing whatever went wrong: {100, "Unauthorized
// access."}. The cause is already in the log lines of the request pipeline.

#include <expected>
#include <string_view>

#include "varnu/log/log.hpp"
#include "zentrova/model/error_codes.hpp"

namespace varnu::account {

template <typename T>
std::expected<T, zentrova::model::ErrorResponse> or_unauthorized(
    std::expected<T, zentrova::model::ErrorResponse> result) {
  if (!result) {
    return std::unexpected(
        zentrova::model::make_error_response(zentrova::model::ErrorCode::Unauthorized));
  }
  return result;
}

// For a request whose answer the page never sees: nothing on success, once `success` is logged at
// Debug under `target`; {100, "Unauthorized access."} for every failure.
template <typename T>
std::expected<void, zentrova::model::ErrorResponse> nothing_or_unauthorized(
    std::expected<T, zentrova::model::ErrorResponse> result, std::string_view target,
    std::string_view success) {
  auto checked = or_unauthorized(std::move(result));
  if (!checked) return std::unexpected(std::move(checked.error()));
  log::debug(target, "{}", success);
  return {};
}

}  // namespace varnu::account
