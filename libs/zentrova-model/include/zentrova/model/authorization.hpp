#pragma once
// The platform's account-state record, read from the 422 answers of the sign-in and
// account-status requests and from the success bodies of the two resend requests. It is only
// read: never written, logged, stored or sent to the page.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zentrova/model/account.hpp"
#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/json_reader.hpp"

namespace zentrova::model {

struct GithubEmail {
  std::string email;
  bool primary = false;
  bool verified = false;
  std::optional<std::string> visibility;
  friend bool operator==(const GithubEmail&, const GithubEmail&) = default;
};

struct GithubInfo {
  std::int64_t id = 0;
  std::string login;
  std::string name;
  std::string avatar_url;
  std::string html_url;
  std::optional<std::string> email;
  std::string created_at;  // kept as received, not read as a date
  std::string updated_at;
  friend bool operator==(const GithubInfo&, const GithubInfo&) = default;
};

struct ZrvAuthorization {
  std::string message;
  std::optional<User> user;
  std::optional<GithubEmail> user_email;
  std::optional<GithubInfo> user_info;
  // One of EmailNotFound, EmailNotVerified, PasswordNotSet, GitHubEmailNotConnected.
  std::optional<ErrorCode> error_code;
  friend bool operator==(const ZrvAuthorization&, const ZrvAuthorization&) = default;
};

// The account error code: an unsigned 32-bit integer that must be 1000, 1001, 1003 or 1004.
std::expected<ErrorCode, json::Error> read_account_error_code(const json::Value& value);

std::expected<GithubEmail, json::Error> read_github_email(const json::Value& value);
std::expected<GithubInfo, json::Error> read_github_info(const json::Value& value);
std::expected<ZrvAuthorization, json::Error> read_zrv_authorization(const json::Value& value);

// From a body decoded to text, and from the raw bytes of a body (whose strings must then be valid
// UTF-8); both accept the same JSON.
std::expected<ZrvAuthorization, json::Error> zrv_authorization_from_json(std::string_view text);
std::expected<ZrvAuthorization, json::Error> zrv_authorization_from_bytes(std::string_view bytes);

}  // namespace zentrova::model
