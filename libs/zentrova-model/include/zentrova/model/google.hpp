#pragma once
// Google sign-in's records: the parameters of the browser's redirect to the loopback listener,
// Google's answer to the code-for-token exchange, and Google's profile answer.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zentrova/model/json_reader.hpp"
#include "zentrova/model/json_writer.hpp"

namespace zentrova::model {

struct OauthRedirect {
  std::string code;
  std::string scope;
  std::int32_t authuser = 0;
  std::string prompt;
  friend bool operator==(const OauthRedirect&, const OauthRedirect&) = default;
};

struct TokenResponse {
  std::string access_token;
  std::int32_t expires_in = 0;
  std::optional<std::string> refresh_token;
  // Google gives it as a text; a number there fails the reading.
  std::optional<std::string> refresh_token_expires_in;
  std::string scope;
  std::string token_type;
  friend bool operator==(const TokenResponse&, const TokenResponse&) = default;
};

struct UserInfo {
  std::string id;
  std::string email;
  bool verified_email = false;
  std::string name;
  std::string given_name;
  std::string family_name;
  std::string picture;
  friend bool operator==(const UserInfo&, const UserInfo&) = default;
};

// The event payload as the page hands it back (a parsed value, object or array of the fields).
std::expected<OauthRedirect, json::Error> oauth_redirect_from_json(const json::Value& value);
// Google's whole answer bodies.
std::expected<TokenResponse, json::Error> token_response_from_json(std::string_view text);
std::expected<UserInfo, json::Error> user_info_from_json(std::string_view text);

// Writers: every key in declaration order, absent optional texts as null.
nlohmann::ordered_json to_ordered_json(const OauthRedirect& redirect);
nlohmann::ordered_json to_ordered_json(const TokenResponse& response);
nlohmann::ordered_json to_ordered_json(const UserInfo& info);

}  // namespace zentrova::model
