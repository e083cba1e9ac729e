#pragma once
// Readable failure messages for the Zentrova values tests compare.

#include <ostream>

#include "zentrova/model/error_codes.hpp"

namespace zentrova::model {

inline void PrintTo(const ErrorResponse& response, std::ostream* out) {
  *out << error_response_display(response);
}

}  // namespace zentrova::model
