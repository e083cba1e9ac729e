#pragma once
// Built-in settings of the application.

#include <string_view>

namespace varnu::manifest {

inline constexpr std::string_view kProductName = "Varnu";
inline constexpr std::string_view kVersion = "1.0.0";
// The maker's reverse domain and the product name; set at build time (VARNU_IDENTIFIER).
inline constexpr std::string_view kIdentifier = VARNU_IDENTIFIER;
// The platform's mail domain: the SSH public key's comment is "e<number>@" and this.
inline constexpr std::string_view kMailDomain = "zentrova.com";
// The program's own URL scheme: the page that ends a Google sign-in in the browser links to it.
inline constexpr std::string_view kUrlScheme = "varnu";

}  // namespace varnu::manifest
