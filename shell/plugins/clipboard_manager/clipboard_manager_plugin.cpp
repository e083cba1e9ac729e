/*
 * Serves write_text and leaves the other commands to UnsupportedPlugin. The arguments are checked
 * before the clipboard is touched, and each path through write_text answers the reply and returns
 * true.
 */
#include "varnu/shell/app.hpp"
#include "varnu/shell/args.hpp"
#include "varnu/shell/plugins.hpp"
#include "varnu/shell/unsupported_plugin.hpp"

namespace varnu::shell::plugins {
namespace {

class ClipboardManagerPlugin : public UnsupportedPlugin {
 public:
  ClipboardManagerPlugin() : UnsupportedPlugin("clipboard-manager") {}

  bool handle(AppHandle& app, std::string_view command, Invocation& invocation) override {
    if (command != "write_text") return UnsupportedPlugin::handle(app, command, invocation);
    const args::Reader args(command, invocation.args);
    auto text = args.text("text");
    if (!text) {
      invocation.reply.reject(text.error());
      return true;
    }
    // The label is checked for its type and then dropped: absent, null or text passes, while a
    // number rejects the call with the clipboard unchanged.
    if (auto label = args.optional_text("label"); !label) {
      invocation.reply.reject(label.error());
      return true;
    }
    auto written = app.desktop().write_clipboard_text(*text);
    if (written) {
      invocation.reply.resolve(nullptr);
    } else {
      invocation.reply.reject(written.error());
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_clipboard_manager() {
  return std::make_unique<ClipboardManagerPlugin>();
}

}  // namespace varnu::shell::plugins
