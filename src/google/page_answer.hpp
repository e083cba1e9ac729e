#pragma once
// The page's JSON for what a Google request gave: the record, or the ErrorResponse.

#include <expected>

#include "varnu/shell/json.hpp"
#include "zentrova/model/error_codes.hpp"

namespace varnu::google {

shell::Json error_json(const zentrova::model::ErrorResponse& error);

template <typename Record>
std::expected<shell::Json, shell::Json> page_answer(
    const std::expected<Record, zentrova::model::ErrorResponse>& result) {
  if (!result) return std::unexpected(error_json(result.error()));
  return shell::Json(to_ordered_json(*result));
}

}  // namespace varnu::google
