#pragma once
// The account records the platform sends and receives: the user, the sign-up and password-reset
// answers, and the bodies of the sign-in, sign-up and password-reset requests.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zentrova/model/date_time.hpp"
#include "zentrova/model/json_reader.hpp"
#include "zentrova/model/json_writer.hpp"

namespace zentrova::model {

struct User {
  std::int32_t id = 0;
  std::string email;
  DateTime created_at;
  DateTime updated_at;
  friend bool operator==(const User&, const User&) = default;
};

// The account summary inside the sign-up answer; its date is kept as the very text received.
struct Data {
  std::int32_t id = 0;
  std::string email;
  std::string created_at;
  friend bool operator==(const Data&, const Data&) = default;
};

struct SignupResult {
  std::optional<std::int32_t> code;
  std::string message;
  std::optional<Data> data;
  friend bool operator==(const SignupResult&, const SignupResult&) = default;
};

struct ResetPasswordResponse {
  std::optional<std::int32_t> code;
  std::string message;
  friend bool operator==(const ResetPasswordResponse&, const ResetPasswordResponse&) = default;
};

struct LoginUserParams {
  std::string email;
  std::string password;
};
struct LoginParams {
  LoginUserParams user;
};

struct SignupUserParams {
  std::string email;
  std::string password;
};
struct SignupParams {
  SignupUserParams user;
};

struct ResetPasswordUserParams {
  std::string reset_password_token;
  std::string password;
  std::string password_confirmation;
};
struct ResetPasswordParams {
  ResetPasswordUserParams user;
};

// The reset body always confirms the very password it sets.
ResetPasswordParams make_reset_password_params(std::string token, std::string password);

// Readers of a JSON value (a record nested in another, or a command argument) and of a whole text.
std::expected<User, json::Error> read_user(const json::Value& value);
std::expected<Data, json::Error> read_data(const json::Value& value);
std::expected<SignupResult, json::Error> read_signup_result(const json::Value& value);
std::expected<ResetPasswordResponse, json::Error> read_reset_password_response(
    const json::Value& value);

std::expected<User, json::Error> user_from_json(std::string_view text);
std::expected<SignupResult, json::Error> signup_result_from_json(std::string_view text);
std::expected<ResetPasswordResponse, json::Error> reset_password_response_from_json(
    std::string_view text);

// Writers: keys in declaration order, absent optional values as null, date-times in UTC with "Z".
nlohmann::ordered_json to_ordered_json(const User& user);
nlohmann::ordered_json to_ordered_json(const Data& data);
nlohmann::ordered_json to_ordered_json(const SignupResult& result);
nlohmann::ordered_json to_ordered_json(const ResetPasswordResponse& response);
nlohmann::ordered_json to_ordered_json(const LoginParams& params);
nlohmann::ordered_json to_ordered_json(const SignupParams& params);
nlohmann::ordered_json to_ordered_json(const ResetPasswordParams& params);

}  // namespace zentrova::model
