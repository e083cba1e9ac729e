#pragma once
// The built-in application context: everything the shell needs to run this application, built
// once per process from constants and read-only afterwards.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "varnu/shell/invocation.hpp"

namespace varnu::shell {

struct WindowConfig {
  std::string label;  // "main"
  std::string url;    // a path of the application origin, e.g. "index.html"
  std::string title;
  double width = 800;
  double height = 600;
  bool create = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool maximized = false;
  bool fullscreen = false;
  bool visible = true;
  bool focus = true;
  bool decorations = true;
  bool shadow = true;
  bool always_on_top = false;
  bool transparent = false;
  bool drag_drop_enabled = true;
  bool incognito = false;
  bool devtools = false;
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;
  std::string build;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string version_text;
  std::string authors;
  std::string description;
  std::string short_name;
};

struct Image {
  std::span<const std::uint8_t> rgba;  // refers to read-only data of the executable
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The embedded front-end files.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  // Plain bytes of the entry whose key equals `key` exactly; none when missing or undecodable.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  // (key, compressed bytes) in table order.
  virtual std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iter() const = 0;
  // The global script hashes, then the hash sources recorded for the page.
  virtual std::vector<std::string> csp_hashes(std::string_view page_key) const = 0;
};

// Decides which "plugin:" commands a caller may use.
class CommandAuthority {
 public:
  virtual ~CommandAuthority() = default;
  // The scopes of an admitted call, or the refusal text naming the command.
  virtual std::expected<Scopes, std::string> admit(const Invocation& invocation) const = 0;
};

// Settings the running program does not read: where the front end is served during development
// and built from, and the installer's icon files.
struct BuildInfo {
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  // None: the shell sends no policy header with the pages it serves.
  std::optional<std::string> content_security_policy;
  bool asset_protocol_enabled = true;  // the local-file scheme, confined to the app data folder
  BuildInfo build;
  Json plugin_settings = Json::object();
  PackageInfo package;
  Image default_window_icon;
  std::shared_ptr<const CommandAuthority> authority;
  std::shared_ptr<const AssetProvider> assets;
};

}  // namespace varnu::shell
