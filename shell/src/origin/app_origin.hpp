#pragma once
// The application origin the window shows and the local-file scheme its page may load images
// from.

#include <string_view>

namespace varnu::shell::origin {

inline constexpr std::string_view kAppScheme = "varnu";
inline constexpr std::string_view kAppOrigin = "varnu://localhost/";
inline constexpr std::string_view kLocalFileScheme = "asset";
inline constexpr std::string_view kLocalFileOrigin = "asset://localhost/";

// True for URLs of the application origin: the only pages the window may show and the only
// pages whose calls the bridge accepts.
bool is_app_url(std::string_view url);

}  // namespace varnu::shell::origin
