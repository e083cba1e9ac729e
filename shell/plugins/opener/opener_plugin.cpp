/*
 * Opens addresses for the page through the desktop, provided the call's scopes admit them. The
 * start script turns suitable clicks into open_url commands; handle passes these to the static
 * open_url, which checks the arguments, then the scope, and only then asks the desktop. Its result
 * becomes the one answer to the page, and other commands go to UnsupportedPlugin.
 */
#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "varnu/shell/app.hpp"
#include "varnu/shell/args.hpp"
#include "varnu/shell/glob.hpp"
#include "varnu/shell/plugins.hpp"
#include "varnu/shell/unsupported_plugin.hpp"

namespace varnu::shell::plugins {
namespace {

// A click with the primary button (no Meta or Alt) on a link with target "_blank", or with Ctrl
// or Shift held, opens an http, https, mailto or tel address in the user's default handler.
constexpr std::string_view kOpenerScript = R"js((function () {
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var link = event.composedPath().find(function (node) {
      return node instanceof Element && node.tagName === 'A' && node.hasAttribute('href');
    });
    if (!link || !(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    var url;
    try { url = new URL(link.href); } catch (error) { return; }
    if (['http:', 'https:', 'mailto:', 'tel:'].indexOf(url.protocol) < 0) return;
    event.preventDefault();
    window.__varnu.invoke('plugin:opener|open_url', { url: url.href }).catch(function () {});
  });
})();
)js";

// Schemes are case-insensitive; the rest of the address is compared as it is.
std::string with_lower_scheme(std::string_view url) {
  std::string text(url);
  const auto colon = text.find(':');
  if (colon == std::string::npos) return text;
  // Only the text before the first colon changes: "TEL:Ab" becomes "tel:Ab". The lambda takes
  // unsigned char because tolower is undefined for negative values other than EOF.
  std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// An entry may be an object with "url" or a bare string. An object without "url" stands for
// itself, fails the string test and matches nothing, as does a list that is not an array.
bool any_matches(std::string_view url, const Json& patterns) {
  if (!patterns.is_array()) return false;
  return std::any_of(patterns.begin(), patterns.end(), [&](const Json& entry) {
    const Json* pattern = entry.is_object() && entry.contains("url") ? &entry["url"] : &entry;
    return pattern->is_string() && glob_matches(url, pattern->get<std::string>());
  });
}

class OpenerPlugin : public UnsupportedPlugin {
 public:
  OpenerPlugin() : UnsupportedPlugin("opener") {}
  std::string start_script() const override { return std::string(kOpenerScript); }

  bool handle(AppHandle& app, std::string_view command, Invocation& invocation) override {
    if (command != "open_url") return UnsupportedPlugin::handle(app, command, invocation);
    auto opened = open_url(app, args::Reader(command, invocation.args), invocation.scopes);
    if (opened) {
      invocation.reply.resolve(nullptr);
    } else {
      invocation.reply.reject(opened.error());
    }
    return true;
  }

 private:
  static std::expected<void, std::string> open_url(AppHandle& app, const args::Reader& args,
                                                   const Scopes& scopes) {
    auto url = args.text("url");
    if (!url) return std::unexpected(url.error());
    auto with = args.optional_text("with");
    if (!with) return std::unexpected(with.error());
    // Absent and null pass; a string, even an empty one, is refused before the scope is looked at,
    // because only the default handler is offered.
    if (*with) {
      return std::unexpected("opening an address with a chosen program is not supported");
    }
    if (!url_in_scope(*url, scopes)) {
      return std::unexpected(fmt::format(
          "Not allowed to open the address {}: only http, https, mailto and tel addresses open",
          *url));
    }
    // The desktop gets the address as the page wrote it; the lowered copy serves only the scope
    // match.
    return app.desktop().open_url(*url);
  }
};

}  // namespace

// Command and global lists count alike, and a deny match outweighs any allow match. With "tel:*"
// allowed and "tel:0*" denied, "TEL:012" is lowered to "tel:012", matches both and is refused,
// while "tel:12" is admitted. With no allow pattern nothing is admitted.
bool url_in_scope(std::string_view url, const Scopes& scopes) {
  const std::string text = with_lower_scheme(url);
  const bool allowed =
      any_matches(text, scopes.command_allow) || any_matches(text, scopes.global_allow);
  const bool denied =
      any_matches(text, scopes.command_deny) || any_matches(text, scopes.global_deny);
  return allowed && !denied;
}

std::unique_ptr<Plugin> make_opener() {
  return std::make_unique<OpenerPlugin>();
}

}  // namespace varnu::shell::plugins
