/*
 * Converts the account records between JSON and C++ types. On the way in, the functions that take
 * text hand it to json::read_text with a record reader, and that reader passes a table of fields
 * to json::read_record; the table for SignupResult nests read_data. On the way out,
 * to_ordered_json sets the keys in a fixed order with null for an absent value, or wraps a request
 * body under the key "user". Calls share nothing but the constant field tables.
 */
#include "zentrova/model/account.hpp"

namespace zentrova::model {
namespace {

// The sign-in and sign-up bodies are separate records with one layout.
nlohmann::ordered_json credentials_body(const std::string& email, const std::string& password) {
  nlohmann::ordered_json user;
  user["email"] = email;
  user["password"] = password;
  // The inner pair of a text and a value makes nlohmann build an object here, not an array:
  // {"user":{"email":"...","password":"..."}}.
  return nlohmann::ordered_json{{"user", std::move(user)}};
}

}  // namespace

ResetPasswordParams make_reset_password_params(std::string token, std::string password) {
  // The copy must come first: the next line moves password away, and the confirmation has to hold
  // the same text.
  std::string confirmation = password;
  return ResetPasswordParams{{std::move(token), std::move(password), std::move(confirmation)}};
}

std::expected<User, json::Error> read_user(const json::Value& value) {
  // Each entry ties a member to the reader for its type and to its JSON key, so a new member of
  // User needs an entry here and a line in to_ordered_json.
  static constexpr std::array fields{
      json::required<&User::id, json::read_i32>("id"),
      json::required<&User::email, json::read_string>("email"),
      json::required<&User::created_at, read_rfc3339>("created_at"),
      json::required<&User::updated_at, read_rfc3339>("updated_at"),
  };
  return json::read_record(value, "User", fields);
}

std::expected<Data, json::Error> read_data(const json::Value& value) {
  // Unlike in User, created_at is taken as plain text: its format is not checked here, and
  // to_ordered_json writes the same text back.
  static constexpr std::array fields{
      json::required<&Data::id, json::read_i32>("id"),
      json::required<&Data::email, json::read_string>("email"),
      json::required<&Data::created_at, json::read_string>("created_at"),
  };
  return json::read_record(value, "Data", fields);
}

std::expected<SignupResult, json::Error> read_signup_result(const json::Value& value) {
  static constexpr std::array fields{
      json::optional<&SignupResult::code, json::read_i32>("code"),
      json::required<&SignupResult::message, json::read_string>("message"),
      json::optional<&SignupResult::data, read_data>("data"),
  };
  return json::read_record(value, "SignupResult", fields);
}

std::expected<ResetPasswordResponse, json::Error> read_reset_password_response(
    const json::Value& value) {
  static constexpr std::array fields{
      json::optional<&ResetPasswordResponse::code, json::read_i32>("code"),
      json::required<&ResetPasswordResponse::message, json::read_string>("message"),
  };
  return json::read_record(value, "ResetPasswordResponse", fields);
}

std::expected<User, json::Error> user_from_json(std::string_view text) {
  return json::read_text(text, read_user);
}
std::expected<SignupResult, json::Error> signup_result_from_json(std::string_view text) {
  return json::read_text(text, read_signup_result);
}
std::expected<ResetPasswordResponse, json::Error> reset_password_response_from_json(
    std::string_view text) {
  return json::read_text(text, read_reset_password_response);
}

nlohmann::ordered_json to_ordered_json(const User& user) {
  nlohmann::ordered_json object;
  object["id"] = user.id;
  object["email"] = user.email;
  object["created_at"] = format_rfc3339(user.created_at);
  object["updated_at"] = format_rfc3339(user.updated_at);
  return object;
}

nlohmann::ordered_json to_ordered_json(const Data& data) {
  nlohmann::ordered_json object;
  object["id"] = data.id;
  object["email"] = data.email;
  object["created_at"] = data.created_at;
  return object;
}

nlohmann::ordered_json to_ordered_json(const SignupResult& result) {
  nlohmann::ordered_json object;
  object["code"] = or_null(result.code);
  object["message"] = result.message;
  // or_null passes a value straight to the JSON constructor; the nested record goes through its
  // own to_ordered_json instead, which fixes its keys and their order.
  object["data"] = result.data ? to_ordered_json(*result.data) : nlohmann::ordered_json(nullptr);
  return object;
}

nlohmann::ordered_json to_ordered_json(const ResetPasswordResponse& response) {
  nlohmann::ordered_json object;
  object["code"] = or_null(response.code);
  object["message"] = response.message;
  return object;
}

nlohmann::ordered_json to_ordered_json(const LoginParams& params) {
  return credentials_body(params.user.email, params.user.password);
}

nlohmann::ordered_json to_ordered_json(const SignupParams& params) {
  return credentials_body(params.user.email, params.user.password);
}

nlohmann::ordered_json to_ordered_json(const ResetPasswordParams& params) {
  nlohmann::ordered_json user;
  user["reset_password_token"] = params.user.reset_password_token;
  user["password"] = params.user.password;
  user["password_confirmation"] = params.user.password_confirmation;
  return nlohmann::ordered_json{{"user", std::move(user)}};
}

}  // namespace zentrova::model
