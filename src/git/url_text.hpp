#pragma once
// Repository addresses in log lines and failure texts carry no credentials: a user may paste
// https://user:token@host/repo.git or https://host/repo.git?access_token=token, and the token must
// not reach the log file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnu::git {

// `url` without the user-info part ("user:secret@") of its authority, or of the scp form
// ("user:secret@host:path") when it holds a password, and with the value of every parameter of
// its query masked ("?access_token=***").
std::string url_without_userinfo(std::string_view url);

// The port that the authority of a `scheme://…` address names; nullopt for an address without
// a port, and for the short form user@host:path, which never carries one.
std::optional<std::uint16_t> url_port(std::string_view url);

// `text` with every appearance of `url`'s user-info part removed and of its query masked.
std::string without_userinfo_of(std::string_view url, std::string text);

}  // namespace varnu::git
