/*
 * Turns page commands into calls on the shared listener table and on the application's emit. Each
 * command reads its arguments first and rejects the reply at the first one that fails, so bad
 * input records, removes and sends nothing. The id that a listen resolves with must come back as
 * eventId in a later unlisten, together with the same event name.
 */
#include "core_plugins/event_plugin.hpp"

#include <algorithm>
#include <cctype>

#include "varnu/shell/app.hpp"
#include "varnu/shell/args.hpp"

namespace varnu::shell {
namespace {

// Event names are plain identifiers; anything else would be a page fault worth reporting.
bool is_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    // The cast matters: isalnum on a negative char is undefined.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' ||
           c == '_';
  });
}

// A failed read passes through with its own error; a name such as "a b" reads well but is refused
// for its space.
std::expected<std::string, std::string> event_arg(const args::Reader& args) {
  auto event = args.text("event");
  if (event && !is_event_name(*event)) {
    return std::unexpected(
        args.failure("event", "event names may only hold letters, digits, '-', '/', ':' and '_'"));
  }
  return event;
}

}  // namespace

bool EventPlugin::handle(AppHandle& app, std::string_view command, Invocation& invocation) {
  if (command == "listen") {
    listen(invocation);
  } else if (command == "unlisten") {
    unlisten(invocation);
  } else if (command == "emit" || command == "emit_to") {
    emit(app, invocation);
  } else {
    return UnsupportedPlugin::handle(app, command, invocation);
  }
  return true;
}

void EventPlugin::listen(Invocation& invocation) {
  const args::Reader args("listen", invocation.args);
  auto event = event_arg(args);
  if (!event) return invocation.reply.reject(event.error());
  auto handler = args.uint32("handler");
  if (!handler) return invocation.reply.reject(handler.error());
  invocation.reply.resolve(listeners_.listen(*event, invocation.webview_label, *handler));
}

void EventPlugin::unlisten(Invocation& invocation) {
  const args::Reader args("unlisten", invocation.args);
  auto event = event_arg(args);
  if (!event) return invocation.reply.reject(event.error());
  auto event_id = args.uint32("eventId");
  if (!event_id) return invocation.reply.reject(event_id.error());
  // The result is ignored, so removing a listener that is already gone still resolves.
  listeners_.unlisten(*event, *event_id);
  invocation.reply.resolve(nullptr);
}

void EventPlugin::emit(AppHandle& app, Invocation& invocation) {
  const args::Reader args("emit", invocation.args);
  auto event = event_arg(args);
  if (!event) return invocation.reply.reject(event.error());
  const Json* payload = args.find("payload");
  // An absent payload is sent as null.
  app.emit(*event, payload == nullptr ? Json(nullptr) : *payload);
  invocation.reply.resolve(nullptr);
}

}  // namespace varnu::shell
