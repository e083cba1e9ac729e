/*
 * Works out the application's data, log and cache folders from the XDG variables, with folders
 * under HOME as the fallback. The paths are only computed: no folder is created or checked for
 * existence.
 */
#include "varnu/shell/paths.hpp"

#include <cstdlib>

namespace varnu::shell::paths {
namespace {

std::expected<std::filesystem::path, std::string> base_dir(const char* variable,
                                                           const char* home_relative) {
  // An empty or relative value counts as unset: XDG_DATA_HOME=data with HOME=/home/u gives
  // /home/u/.local/share.
  if (const char* value = std::getenv(variable); value && *value == '/') {
    return std::filesystem::path(value);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') {
    return std::unexpected(std::string("unknown path: neither ") + variable +
                           " nor HOME is an absolute path");
  }
  return std::filesystem::path(home) / home_relative;
}

}  // namespace

std::expected<std::filesystem::path, std::string> app_data_dir(std::string_view identifier) {
  auto base = base_dir("XDG_DATA_HOME", ".local/share");
  if (!base) return base;
  // The identifier must be relative, since operator/ drops the base when its right side is
  // absolute.
  return *base / identifier;
}

std::expected<std::filesystem::path, std::string> app_log_dir(std::string_view identifier) {
  auto base = base_dir("XDG_STATE_HOME", ".local/state");
  if (!base) return base;
  return *base / identifier / "logs";
}

std::expected<std::filesystem::path, std::string> app_cache_dir(std::string_view identifier) {
  auto base = base_dir("XDG_CACHE_HOME", ".cache");
  if (!base) return base;
  return *base / identifier;
}

}  // namespace varnu::shell::paths
