/*
 * Answers three commands with values from the application context, resolving the reply at once;
 * any other command falls through to the base class, whose result becomes the return value.
 */
#include "core_plugins/app_plugin.hpp"

#include "varnu/shell/app.hpp"

namespace varnu::shell {

bool AppPlugin::handle(AppHandle& app, std::string_view command, Invocation& invocation) {
  const AppContext& context = app.context();
  if (command == "version") {
    invocation.reply.resolve(context.package.version_text);
  } else if (command == "name") {
    invocation.reply.resolve(context.package.name);
  } else if (command == "identifier") {
    invocation.reply.resolve(context.identifier);
  } else {
    return UnsupportedPlugin::handle(app, command, invocation);
  }
  return true;
}

}  // namespace varnu::shell
