/*
 * Maps a command to a member function of Desktop and calls it on one window: the one named by the
 * optional label, or else the window the call came from. The desktop's error becomes the
 * rejection.
 */
#include "core_plugins/window_plugin.hpp"

#include "varnu/shell/app.hpp"
#include "varnu/shell/args.hpp"

namespace varnu::shell {

bool WindowPlugin::handle(AppHandle& app, std::string_view command, Invocation& invocation) {
  using Action = std::expected<void, std::string> (Desktop::*)(std::string_view);
  // Stays null for a command not listed here, which then goes to the base class before its
  // arguments are read.
  Action action = nullptr;
  if (command == "start_dragging") action = &Desktop::start_dragging;
  if (command == "internal_toggle_maximize") action = &Desktop::toggle_maximize;
  if (action == nullptr) return UnsupportedPlugin::handle(app, command, invocation);

  auto label = args::Reader(command, invocation.args).optional_text("label");
  if (!label) {
    invocation.reply.reject(label.error());
    return true;
  }
  auto done = (app.desktop().*action)(label->value_or(invocation.window_label));
  if (done) {
    invocation.reply.resolve(nullptr);
  } else {
    invocation.reply.reject(done.error());
  }
  return true;
}

}  // namespace varnu::shell
