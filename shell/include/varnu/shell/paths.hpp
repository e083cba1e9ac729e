#pragma once
// The per-user folders of the application, named after its identifier, following the XDG base
// directory rules: data under $XDG_DATA_HOME (default ~/.local/share), state such as the log under
// $XDG_STATE_HOME (default ~/.local/state), the web view's own data under $XDG_CACHE_HOME (default
// ~/.cache). A relative XDG value is ignored, as the rules say. Nothing is created or tested here.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace varnu::shell::paths {

std::expected<std::filesystem::path, std::string> app_data_dir(std::string_view identifier);
std::expected<std::filesystem::path, std::string> app_log_dir(std::string_view identifier);
std::expected<std::filesystem::path, std::string> app_cache_dir(std::string_view identifier);

}  // namespace varnu::shell::paths
