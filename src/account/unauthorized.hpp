#pragma once
// Most account commands tell the page one thing whatever went wrong: {100, "Unauthorized
// access."}. The cause is already in the log lines of the request pipeline.

#include <expected>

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

}  // namespace varnu::account
