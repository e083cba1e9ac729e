// The real application with a few commands more, for desktop tests of the bridge: answers that
// come later from the worker pool, a handler that throws, a task that throws, an event emitted
// from a worker thread, and the token writer a sign-in calls, without the platform. Every other
// name goes to the real dispatcher.

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "src/app/dispatch_command.hpp"
#include "src/app/plugin_list.hpp"
#include "src/manifest/context.hpp"
#include "src/setup/setup_hook.hpp"
#include "src/store/token.hpp"
#include "varnu/shell/app.hpp"

namespace {

using varnu::shell::AppHandle;
using varnu::shell::Invocation;
using varnu::shell::Json;
using varnu::shell::Reply;

bool probe_commands(AppHandle& app, Invocation& invocation) {
  const std::string& name = invocation.command;
  auto reply = std::make_shared<Reply>(std::move(invocation.reply));
  if (name == "probe_sleep") {
    const auto delay = std::chrono::milliseconds(invocation.args.value("ms", 0));
    app.runtime().spawn([reply, delay, value = invocation.args.value("value", Json())] {
      std::this_thread::sleep_for(delay);
      reply->resolve(value);
    });
  } else if (name == "probe_throw") {
    invocation.reply = std::move(*reply);
    throw std::runtime_error("probe failure");
  } else if (name == "probe_task_throw") {
    app.runtime().spawn([reply] { throw std::runtime_error("task failure"); });
  } else if (name == "probe_emit") {
    app.runtime().spawn([&app, reply, event = invocation.args.value("event", std::string()),
                         payload = invocation.args.value("payload", Json())] {
      app.emit(event, payload);
      reply->resolve(nullptr);
    });
  } else if (name == "probe_store_token") {
    // The account's own token writer, as a sign-in calls it once the platform answered.
    varnu::store::store_token(app, invocation.args.value("token", std::string()));
    reply->resolve(nullptr);
  } else {
    invocation.reply = std::move(*reply);
    return varnu::dispatch_command(app, invocation);
  }
  return true;
}

}  // namespace

int main() {
  varnu::shell::Builder builder;
  for (auto& plugin : varnu::make_plugin_list()) builder.plugin(std::move(plugin));
  builder.setup(varnu::setup::setup_hook).invoke_handler(probe_commands);
  auto code = std::move(builder).run(varnu::manifest::build_app_context());
  if (!code) {
    std::fprintf(stderr, "%s\n", code.error().message.c_str());
    return 101;
  }
  return *code;
}
