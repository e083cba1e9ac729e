/*
 * Keeps the platform's error codes with their names and texts in one constant table, and reads and
 * writes the error records that carry them. The lookups by code go through texts_of, those by
 * number through error_code_from_number, and kAllErrorCodes is derived from the same table, so a
 * row is the single source for a code. A record is read by error_response_from_json, built by
 * make_error_response, and written as JSON by number or as display text by name.
 */
#include "zentrova/model/error_codes.hpp"

#include <algorithm>
#include <ranges>

#include <fmt/ranges.h>
#include <nlohmann/json.hpp>
#include <varnu/log/log.hpp>

#include "zentrova/model/debug_text.hpp"
#include "zentrova/model/json_writer.hpp"

namespace zentrova::model {
namespace {

struct CodeTexts {
  ErrorCode code;
  std::string_view name;
  std::string_view message;
  std::string_view display;
};

// One row per code; where the display text differs from the message both are kept as they are,
// including the message of 1002, which the platform's clients have always shown that way.
constexpr std::array<CodeTexts, 17> kCodeTexts{{
    {ErrorCode::Unknown, "Unknown", "Unknown error.", "Unknown error."},
    {ErrorCode::ParseError, "ParseError", "Parse error.", "Parse error."},
    {ErrorCode::NetworkError, "NetworkError",
     "Network error. Please check your internet connection and try again.",
     "Network error. Please check your internet connection and try again."},
    {ErrorCode::InputError, "InputError", "Input error.", "Input error"},
    {ErrorCode::MissingConfig, "MissingConfig", "Missing config.",
     "Missing config file. Please regenerate with 'zrv init'."},
    {ErrorCode::Cancel, "Cancel", "Cancelled operation.", "Cancel operation."},
    {ErrorCode::Unauthorized, "Unauthorized", "Unauthorized access.", "Unauthorized access."},
    {ErrorCode::InvalidParams, "InvalidParams", "Invalid parameters.", "Invalid params."},
    {ErrorCode::EmailNotFound, "EmailNotFound", "Email not found.", "Email not found."},
    {ErrorCode::EmailNotVerified, "EmailNotVerified", "Email not verified.", "Email unverified."},
    {ErrorCode::EmailConfirmationFailed, "EmailConfirmationFailed", "Email confirmation faile.",
     "Email confirmation failed."},
    {ErrorCode::PasswordNotSet, "PasswordNotSet", "Password is not set.", "Password is unset."},
    {ErrorCode::GitHubEmailNotConnected, "GitHubEmailNotConnected",
     "GitHub email is not connected.", "GitHub email is not connected."},
    {ErrorCode::EmailAlreadyExist, "EmailAlreadyExist", "Email already exists.",
     "Email already exists."},
    {ErrorCode::InvalidPassword, "InvalidPassword", "Invalid password.", "Invalid password."},
    {ErrorCode::ProjectNotFound, "ProjectNotFound", "Project not found.", "Project not found."},
    {ErrorCode::UnsupportedRunner, "UnsupportedRunner", "Unsupported runner.",
     "Runner not supported."},
}};

// A code without a row gets the first one, so Unknown must stay at the head of the table.
const CodeTexts& texts_of(ErrorCode code) {
  auto row = std::ranges::find(kCodeTexts, code, &CodeTexts::code);
  return row != kCodeTexts.end() ? *row : kCodeTexts.front();
}

}  // namespace

// Takes the codes in table order, which is also the order in the refusal text of read_error_code.
// Its size must match the table's, since transform writes one code for each row.
const std::array<ErrorCode, 17> kAllErrorCodes = [] {
  std::array<ErrorCode, 17> codes{};
  std::ranges::transform(kCodeTexts, codes.begin(), &CodeTexts::code);
  return codes;
}();

// Compares in 64 bits, so a large number is not cut down to a code it does not equal. A number
// without a row gives no value here, not Unknown as in texts_of.
std::optional<ErrorCode> error_code_from_number(std::int64_t number) {
  auto row = std::ranges::find_if(kCodeTexts, [number](const CodeTexts& texts) {
    return error_code_number(texts.code) == number;
  });
  if (row == kCodeTexts.end()) return std::nullopt;
  return row->code;
}

std::expected<ErrorCode, json::Error> read_error_code(const json::Value& value) {
  auto number = json::read_i32(value);
  if (!number) return std::unexpected(std::move(number.error()));
  auto code = error_code_from_number(*number);
  if (!code) {
    // Built once, at the first refused number, and reused afterwards; coming from the table, it
    // lists a new code without a change here.
    static const std::string allowed = fmt::format(
        "{}", fmt::join(kAllErrorCodes | std::views::transform(error_code_number), ", "));
    return std::unexpected(json::not_one_of(value, *number, allowed));
  }
  return *code;
}

std::expected<ErrorResponse, json::Error> error_response_from_json(std::string_view text) {
  // Static, so the lambda below can use the table without capturing it and still convert to a
  // plain function.
  static constexpr std::array fields{
      json::required<&ErrorResponse::error_code, read_error_code>("error_code"),
      json::required<&ErrorResponse::message, json::read_string>("message"),
  };
  return json::read_text(
      text, [](const json::Value& value) -> std::expected<ErrorResponse, json::Error> {
        // The record is one untagged variant: only an object can be it, and the reason a value is
        // not it is not kept.
        auto response = value.kind == json::Value::Kind::Object
                            ? json::read_record(value, "ErrorResponse", fields)
                            : std::expected<ErrorResponse, json::Error>(std::unexpect);
        // An error from read_record, say for a missing message, is dropped here and replaced by
        // the general one below.
        if (response) return response;
        return std::unexpected(json::custom_error(
            value, "data did not match any variant of untagged enum ErrorResponse"));
      });
}

std::string_view error_code_name(ErrorCode code) {
  return texts_of(code).name;
}
std::string_view error_code_display(ErrorCode code) {
  return texts_of(code).display;
}
std::string_view error_code_message(ErrorCode code) {
  return texts_of(code).message;
}

std::string_view error_message(ErrorCode code, const std::optional<std::string>& language) {
  // The language only goes into this debug line; the returned text is the same for every language.
  varnu::log::debug(kErrorCodesTarget, "Language code: {}, {}", optional_debug(language),
                    error_code_display(code));
  return error_code_message(code);
}

ErrorResponse make_error_response(ErrorCode code) {
  // The message is copied into the record, and fetching it through error_message also writes the
  // debug line.
  return ErrorResponse{code, std::string(error_message(code))};
}

nlohmann::ordered_json to_ordered_json(const ErrorResponse& response) {
  nlohmann::ordered_json object;
  // Written as the number, which is the form read_error_code takes back.
  object["error_code"] = error_code_number(response.error_code);
  object["message"] = response.message;
  return object;
}

std::string error_response_to_json(const ErrorResponse& response) {
  return compact_json(to_ordered_json(response));
}

std::string error_response_display(const ErrorResponse& response) {
  // Doubled braces print as single ones: Error { error_code: ParseError, message: "Parse error."
  // }. The code appears by name here, not by number as in the JSON.
  return fmt::format("Error {{ error_code: {}, message: {} }}",
                     error_code_name(response.error_code), quoted_debug(response.message));
}

}  // namespace zentrova::model
