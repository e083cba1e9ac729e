#pragma once
// Reading the query of the browser's redirect as a web form is read: pairs joined by "&", key and
// value percent-decoded with "+" as a blank.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zentrova/model/google.hpp"

namespace varnu::google {

using QueryPair = std::pair<std::string, std::string>;

// Every pair in order; a part without "=" is a key with an empty value, empty parts are skipped.
// A "%" not followed by two hex digits stays as it is.
std::vector<QueryPair> form_pairs(std::string_view query);

// The first value of the key.
std::optional<std::string> first_value(const std::vector<QueryPair>& pairs, std::string_view key);

// The redirect's four fields: each exactly once, `authuser` a 32-bit integer in decimal, every
// value valid UTF-8; other keys are ignored. The error says what is wrong.
std::expected<zentrova::model::OauthRedirect, std::string> oauth_redirect_from_query(
    std::string_view query);

}  // namespace varnu::google
