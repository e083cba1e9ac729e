/*
 * Assembles the application context from built-in constants and splits version texts into their
 * parts. The context builder fills in the plain fields, parses the built-in version for the
 * package information, and then attaches the icon, the command authority and the embedded files.
 * It returns the finished context by value and keeps nothing.
 */
#include "src/manifest/context.hpp"

#include <charconv>
#include <stdexcept>

#include "src/manifest/capability.hpp"
#include "src/manifest/embedded_assets.hpp"
#include "src/manifest/settings.hpp"

namespace varnu::manifest {
namespace {

// Accepts the whole text or nothing: from_chars stops at the first character that is not a digit,
// so "1a" ends early and is refused, and a value beyond 64 bits reports an error. A lone "0"
// passes, "01" does not.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  // Leading zeros are not allowed in a version number.
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  return value;
}

shell::WindowConfig main_window() {
  shell::WindowConfig window;
  window.label = "main";
  window.url = "index.html";
  window.title = std::string(kProductName);
  window.width = 800;
  window.height = 600;
  return window;
}

}  // namespace

std::optional<shell::SemanticVersion> parse_version(std::string_view text) {
  shell::SemanticVersion version;
  // The build part is cut off first because it may itself contain a hyphen: "1.0.0-rc.1+b-7"
  // yields build "b-7", then pre-release "rc.1", and leaves "1.0.0".
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = text.substr(plus + 1);
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre = text.substr(dash + 1);
    text = text.substr(0, dash);
  }
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    const auto number = parse_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *parts[i] = *number;
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  }
  return version;
}

shell::AppContext build_app_context() {
  shell::AppContext context;
  context.product_name = kProductName;
  context.version = kVersion;
  context.identifier = kIdentifier;
  context.windows.push_back(main_window());
  context.content_security_policy = std::nullopt;
  context.asset_protocol_enabled = true;
  context.build = {
      std::string(kDevUrl),
      std::string(kFrontendDist),
      {"icons/icon.ico", "icons/Square30x30Logo.png", "icons/Square44x44Logo.png",
       "icons/Square71x71Logo.png", "icons/Square89x89Logo.png", "icons/Square107x107Logo.png",
       "icons/Square142x142Logo.png", "icons/Square150x150Logo.png", "icons/Square284x284Logo.png",
       "icons/Square310x310Logo.png", "icons/StoreLogo.png"}};
  context.plugin_settings = shell::Json::object();

  auto version = parse_version(kVersion);
  // Depends on the constant alone, so it can be reached only when kVersion is changed to a text
  // that parse_version() refuses.
  if (!version) throw std::logic_error("the built-in version is not a semantic version");
  context.package = {std::string(kProductName), *version,
                     std::string(kVersion),     std::string(kAuthors),
                     std::string(kDescription), std::string(kShortName)};
  // The two sizes must agree with the pixel data, which holds 32 x 32 x 4 = 4096 bytes.
  context.default_window_icon = {default_window_icon_pixels(), 32, 32};
  context.authority = make_command_authority();
  context.assets = make_embedded_assets();
  return context;
}

}  // namespace varnu::manifest
