#pragma once
// The platform's closed vocabulary of error codes and its one error record. The client builds an
// ErrorResponse itself when it cannot reach the platform or read an answer; the platform sends
// one as the body of a failed request; the page always receives the same two-key object.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zentrova/model/json_reader.hpp"

namespace zentrova::model {

inline constexpr std::string_view kErrorCodesTarget = "zentrova_model::error_codes";

enum class ErrorCode : std::int32_t {
  Unknown = 0,
  ParseError = 1,
  NetworkError = 2,
  InputError = 3,
  MissingConfig = 4,
  Cancel = 5,
  Unauthorized = 100,
  InvalidParams = 101,
  EmailNotFound = 1000,
  EmailNotVerified = 1001,
  EmailConfirmationFailed = 1002,
  PasswordNotSet = 1003,
  GitHubEmailNotConnected = 1004,
  EmailAlreadyExist = 1005,
  InvalidPassword = 1006,
  ProjectNotFound = 2000,
  UnsupportedRunner = 2001,
};

// Every code in table order (the order the "expected one of" list names them in).
extern const std::array<ErrorCode, 17> kAllErrorCodes;

constexpr std::int32_t error_code_number(ErrorCode code) {
  return static_cast<std::int32_t>(code);
}
// The exact match of a number against the table; nullopt for every other number.
std::optional<ErrorCode> error_code_from_number(std::int64_t number);
// The variant name, which is also the code's debug text.
std::string_view error_code_name(ErrorCode code);
// The text the code is shown with; it differs from the message for a few codes.
std::string_view error_code_display(ErrorCode code);
// The message text without the debug line that error_message writes.
std::string_view error_code_message(ErrorCode code);

// The message every ErrorResponse the client builds itself carries. There is one language only,
// so the language never changes the result; it is shown in the debug line.
std::string_view error_message(ErrorCode code,
                               const std::optional<std::string>& language = std::nullopt);

struct ErrorResponse {
  ErrorCode error_code = ErrorCode::Unknown;
  std::string message;

  friend bool operator==(const ErrorResponse&, const ErrorResponse&) = default;
};

// An ErrorResponse for the code with its message taken from error_message.
ErrorResponse make_error_response(ErrorCode code);

// An ErrorCode from a JSON value: a signed 32-bit integer that is one of the 17 numbers.
std::expected<ErrorCode, json::Error> read_error_code(const json::Value& value);

// An ErrorResponse from a whole text: an object with "error_code" and "message", both once, other
// keys skipped. Every mismatch of the value reads as the one untagged-enum text; syntax faults and
// trailing characters keep the reader's own text.
std::expected<ErrorResponse, json::Error> error_response_from_json(std::string_view text);

// {"error_code":N,"message":"..."}, error_code first.
nlohmann::ordered_json to_ordered_json(const ErrorResponse& response);
std::string error_response_to_json(const ErrorResponse& response);

// The display form, which is also the debug form:
// Error { error_code: Unauthorized, message: "Unauthorized access." }
std::string error_response_display(const ErrorResponse& response);

}  // namespace zentrova::model

template <>
struct fmt::formatter<zentrova::model::ErrorCode> : fmt::formatter<std::string_view> {
  auto format(zentrova::model::ErrorCode code, format_context& context) const {
    return fmt::formatter<std::string_view>::format(zentrova::model::error_code_display(code),
                                                    context);
  }
};

template <>
struct fmt::formatter<zentrova::model::ErrorResponse> : fmt::formatter<std::string_view> {
  auto format(const zentrova::model::ErrorResponse& response, format_context& context) const {
    return fmt::formatter<std::string_view>::format(
        zentrova::model::error_response_display(response), context);
  }
};
