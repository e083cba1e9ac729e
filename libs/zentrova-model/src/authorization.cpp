/*
 * Reads a ZrvAuthorization from JSON. Both entry points run json::read_text with
 * read_zrv_authorization, whose field table calls the readers for the nested user, email, GitHub
 * profile and error code. Only the message is required; the other four parts are optional, so a
 * caller must test each one before using it.
 */
#include "zentrova/model/authorization.hpp"

namespace zentrova::model {

// Accepts fewer codes than read_error_code does: a number outside these four is refused even when
// the full table of codes knows it, 2001 for example. A new code needs a case here and a place in
// the list of allowed numbers below, which is only text for the error.
std::expected<ErrorCode, json::Error> read_account_error_code(const json::Value& value) {
  auto number = json::read_u32(value);
  if (!number) return std::unexpected(std::move(number.error()));
  switch (*number) {
    case 1000:
      return ErrorCode::EmailNotFound;
    case 1001:
      return ErrorCode::EmailNotVerified;
    case 1003:
      return ErrorCode::PasswordNotSet;
    case 1004:
      return ErrorCode::GitHubEmailNotConnected;
    default:
      return std::unexpected(json::not_one_of(value, *number, "1000, 1001, 1003, 1004"));
  }
}

std::expected<GithubEmail, json::Error> read_github_email(const json::Value& value) {
  static constexpr std::array fields{
      json::required<&GithubEmail::email, json::read_string>("email"),
      json::required<&GithubEmail::primary, json::read_bool>("primary"),
      json::required<&GithubEmail::verified, json::read_bool>("verified"),
      json::optional<&GithubEmail::visibility, json::read_string>("visibility"),
  };
  return json::read_record(value, "GithubEmail", fields);
}

std::expected<GithubInfo, json::Error> read_github_info(const json::Value& value) {
  // The id is read as 64 bits, wider than the 32-bit id of User. Both times stay text as received,
  // so a date-time in another format does not make the record fail.
  static constexpr std::array fields{
      json::required<&GithubInfo::id, json::read_i64>("id"),
      json::required<&GithubInfo::login, json::read_string>("login"),
      json::required<&GithubInfo::name, json::read_string>("name"),
      json::required<&GithubInfo::avatar_url, json::read_string>("avatar_url"),
      json::required<&GithubInfo::html_url, json::read_string>("html_url"),
      json::optional<&GithubInfo::email, json::read_string>("email"),
      json::required<&GithubInfo::created_at, json::read_string>("created_at"),
      json::required<&GithubInfo::updated_at, json::read_string>("updated_at"),
  };
  return json::read_record(value, "GithubInfo", fields);
}

std::expected<ZrvAuthorization, json::Error> read_zrv_authorization(const json::Value& value) {
  // The user goes through the same read_user as elsewhere, so its date-times must be valid RFC
  // 3339.
  static constexpr std::array fields{
      json::required<&ZrvAuthorization::message, json::read_string>("message"),
      json::optional<&ZrvAuthorization::user, read_user>("user"),
      json::optional<&ZrvAuthorization::user_email, read_github_email>("user_email"),
      json::optional<&ZrvAuthorization::user_info, read_github_info>("user_info"),
      json::optional<&ZrvAuthorization::error_code, read_account_error_code>("error_code"),
  };
  return json::read_record(value, "ZrvAuthorization", fields);
}

std::expected<ZrvAuthorization, json::Error> zrv_authorization_from_json(std::string_view text) {
  return json::read_text(text, read_zrv_authorization);
}

std::expected<ZrvAuthorization, json::Error> zrv_authorization_from_bytes(std::string_view bytes) {
  // The parser checks every string for valid UTF-8 whatever it is given, so the bytes and the
  // decoded text go through the same reading.
  return json::read_text(bytes, read_zrv_authorization);
}

}  // namespace zentrova::model
