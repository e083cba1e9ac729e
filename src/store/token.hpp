#pragma once
// The access token in the account store. The page reads it from ".account.dat" / "access_token"
// through its own store commands and hands it back to every command that needs it, so the file
// name and the key are shared with the page. The back end only writes the key.

#include <string>
#include <string_view>

#include "varnu/shell/app.hpp"

namespace varnu::store {

inline constexpr std::string_view kAccountStore = ".account.dat";
inline constexpr std::string_view kAccessTokenKey = "access_token";

// Sets "access_token" to the token, unchanged. A store that cannot be opened, or a token it
// refuses (text that is not UTF-8), is only logged; the file is written by the store's own
// scheduled save and at exit.
void store_token(shell::AppHandle& app, std::string token);

// Deletes "access_token", whether or not it was there. A store that cannot be opened is only
// logged.
void remove_token(shell::AppHandle& app);

}  // namespace varnu::store
