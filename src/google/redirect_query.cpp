/*
 * Splits a redirect's query into decoded pairs and builds the OauthRedirect from them. The strict
 * reader goes through the same splitter as the plain lookup, but refuses repeated, missing or
 * malformed fields where the lookup just takes the first match.
 */
#include "src/google/redirect_query.hpp"

#include <array>
#include <charconv>

#include <fmt/format.h>

#include "varnu/text/percent.hpp"
#include "varnu/text/utf8.hpp"

namespace varnu::google {

std::vector<QueryPair> form_pairs(std::string_view query) {
  std::vector<QueryPair> pairs;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    std::string_view part = query.substr(0, amp);
    // The npos case needs its own branch: npos + 1 wraps to 0, so the last part would be read
    // again forever.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    const std::size_t equals = part.find('=');
    std::string_view key = part.substr(0, equals);
    // The same wrap here would make a key without "=" its own value.
    std::string_view value =
        equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
    // Decoded only after the split, so an escaped "%26" or "%3D" stays inside its key or value.
    pairs.emplace_back(text::form_decode(key), text::form_decode(value));
  }
  return pairs;
}

std::optional<std::string> first_value(const std::vector<QueryPair>& pairs, std::string_view key) {
  for (const auto& [name, value] : pairs) {
    if (name == key) return value;
  }
  return std::nullopt;
}

std::expected<zentrova::model::OauthRedirect, std::string> oauth_redirect_from_query(
    std::string_view query) {
  // The order matters: `values` runs parallel to it, and the code below reads the fields by index.
  constexpr std::array<std::string_view, 4> kFields{"code", "scope", "authuser", "prompt"};
  std::array<std::optional<std::string>, 4> values;
  for (auto& [key, value] : form_pairs(query)) {
    for (std::size_t index = 0; index < kFields.size(); ++index) {
      if (key != kFields[index]) continue;
      // An empty value counts as present, so "code=&code=a" is a duplicate.
      if (values[index]) return std::unexpected(fmt::format("duplicate field `{}`", key));
      if (!text::is_valid_utf8(value))
        return std::unexpected(fmt::format("`{}` is not UTF-8", key));
      values[index] = std::move(value);
      break;
    }
  }
  for (std::size_t index = 0; index < kFields.size(); ++index) {
    if (!values[index]) return std::unexpected(fmt::format("missing field `{}`", kFields[index]));
  }
  zentrova::model::OauthRedirect redirect;
  const std::string& authuser = *values[2];
  const char* end = authuser.data() + authuser.size();
  auto [last, error] = std::from_chars(authuser.data(), end, redirect.authuser);
  // from_chars stops at the first character it cannot use; comparing `last` with the end refuses
  // "1x", which would otherwise pass as 1.
  if (authuser.empty() || error != std::errc() || last != end) {
    return std::unexpected(fmt::format("`authuser` is not a 32-bit integer: {}", authuser));
  }
  redirect.code = std::move(*values[0]);
  redirect.scope = std::move(*values[1]);
  redirect.prompt = std::move(*values[3]);
  return redirect;
}

}  // namespace varnu::google
