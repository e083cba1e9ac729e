/*
 * Converts three OAuth sign-in records between JSON and C++ structs. On the way in, a table of
 * fields pairs each JSON key with a struct member and the reader for its value, and
 * json::read_record applies that table to a parsed value. Token responses and user details start
 * from raw text through json::read_text, while the redirect starts from a value that is already
 * parsed. On the way out, each to_ordered_json overload builds an object whose keys keep the order
 * of the assignments.
 */
#include "zentrova/model/google.hpp"

namespace zentrova::model {
namespace {

std::expected<TokenResponse, json::Error> read_token_response(const json::Value& value) {
  // The member pointer and the value reader are template arguments, so entries for different
  // member types still share one type, which std::array needs to deduce its element.
  static constexpr std::array fields{
      json::required<&TokenResponse::access_token, json::read_string>("access_token"),
      json::required<&TokenResponse::expires_in, json::read_i32>("expires_in"),
      json::optional<&TokenResponse::refresh_token, json::read_string>("refresh_token"),
      json::optional<&TokenResponse::refresh_token_expires_in, json::read_string>(
          "refresh_token_expires_in"),
      json::required<&TokenResponse::scope, json::read_string>("scope"),
      json::required<&TokenResponse::token_type, json::read_string>("token_type"),
  };
  return json::read_record(value, "TokenResponse", fields);
}

std::expected<UserInfo, json::Error> read_user_info(const json::Value& value) {
  static constexpr std::array fields{
      json::required<&UserInfo::id, json::read_string>("id"),
      json::required<&UserInfo::email, json::read_string>("email"),
      json::required<&UserInfo::verified_email, json::read_bool>("verified_email"),
      json::required<&UserInfo::name, json::read_string>("name"),
      json::required<&UserInfo::given_name, json::read_string>("given_name"),
      json::required<&UserInfo::family_name, json::read_string>("family_name"),
      json::required<&UserInfo::picture, json::read_string>("picture"),
  };
  return json::read_record(value, "UserInfo", fields);
}

}  // namespace

// Takes a parsed value, so the caller does the parsing or builds the tree. authuser has to be an
// integer there: read_i32 refuses the string "0" as a wrong type.
std::expected<OauthRedirect, json::Error> oauth_redirect_from_json(const json::Value& value) {
  static constexpr std::array fields{
      json::required<&OauthRedirect::code, json::read_string>("code"),
      json::required<&OauthRedirect::scope, json::read_string>("scope"),
      json::required<&OauthRedirect::authuser, json::read_i32>("authuser"),
      json::required<&OauthRedirect::prompt, json::read_string>("prompt"),
  };
  return json::read_record(value, "OauthRedirect", fields);
}

std::expected<TokenResponse, json::Error> token_response_from_json(std::string_view text) {
  return json::read_text(text, read_token_response);
}

std::expected<UserInfo, json::Error> user_info_from_json(std::string_view text) {
  return json::read_text(text, read_user_info);
}

nlohmann::ordered_json to_ordered_json(const OauthRedirect& redirect) {
  nlohmann::ordered_json object;
  object["code"] = redirect.code;
  object["scope"] = redirect.scope;
  object["authuser"] = redirect.authuser;
  object["prompt"] = redirect.prompt;
  return object;
}

nlohmann::ordered_json to_ordered_json(const TokenResponse& response) {
  nlohmann::ordered_json object;
  object["access_token"] = response.access_token;
  object["expires_in"] = response.expires_in;
  // The key is written even when the optional is empty, so the object has the same six keys for
  // every response.
  object["refresh_token"] = or_null(response.refresh_token);
  object["refresh_token_expires_in"] = or_null(response.refresh_token_expires_in);
  object["scope"] = response.scope;
  object["token_type"] = response.token_type;
  return object;
}

nlohmann::ordered_json to_ordered_json(const UserInfo& info) {
  nlohmann::ordered_json object;
  object["id"] = info.id;
  object["email"] = info.email;
  object["verified_email"] = info.verified_email;
  object["name"] = info.name;
  object["given_name"] = info.given_name;
  object["family_name"] = info.family_name;
  object["picture"] = info.picture;
  return object;
}

}  // namespace zentrova::model
