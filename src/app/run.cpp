/*
 * Starts the application: plugins, setup hook and command handler go into the builder, the context
 * is built on its own thread, then the event loop takes that context on the calling thread.
 * Failures end the process with code 101.
 */
#include "src/app/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/app/context_thread.hpp"
#include "src/app/dispatch_command.hpp"
#include "src/app/plugin_list.hpp"
#include "src/manifest/context.hpp"
#include "src/setup/setup_hook.hpp"
#include "varnu/shell/app.hpp"

namespace varnu {
namespace {

constexpr int kFatalExitCode = 101;
constexpr const char* kContextFailureLine =
    "the built-in application context failed while it was being built\n";

// Flushing stdout first puts earlier output ahead of the message when both go to one place.
[[noreturn]] void fatal(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(kFatalExitCode);
}

}  // namespace

void run() {
  shell::Builder builder;
  for (auto& plugin : make_plugin_list()) builder.plugin(std::move(plugin));
  builder.setup(setup::setup_hook).invoke_handler(dispatch_command);

  auto context = build_on_context_thread(manifest::build_app_context);
  if (!context) {
    if (context.error().kind == ContextThreadError::Kind::ThreadNotStarted) {
      // The size is spelled out in this text, so it must follow kContextThreadStackSize.
      fatal("unable to create thread with 8MiB stack: " + context.error().system_error);
    }
    std::fputs(kContextFailureLine, stderr);
    std::_Exit(kFatalExitCode);
  }

  auto code = std::move(builder).run(std::move(*context));
  if (!code) {
    const bool setup = code.error().stage == shell::RunError::Stage::Setup;
    fatal((setup ? "Failed to setup app: " : "running the application failed: ") +
          code.error().message);
  }
  // Tasks still running on the runtime (a long clone) are not waited for, and nothing of the
  // application is torn down under them.
  std::fflush(nullptr);
  // _Exit runs no static destructors or atexit handlers and need not flush stdio, hence the fflush
  // before it.
  std::_Exit(*code);
}

}  // namespace varnu
