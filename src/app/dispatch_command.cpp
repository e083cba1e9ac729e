#include "src/app/dispatch_command.hpp"

#include <exception>
#include <memory>

#include "src/app/command_table.hpp"
#include "varnu/log/log.hpp"

namespace varnu {
namespace {

constexpr std::string_view kTarget = "varnu_lib::dispatch_command";

// Reads the arguments, runs the handler and answers once. Nothing of the arguments is logged:
// they carry passwords and tokens.
void run_command(shell::AppHandle& app, const CommandSpec& spec, shell::Invocation& invocation) {
  auto args = read_command_args(spec.name, spec.args, invocation.args);
  if (!args) {
    invocation.reply.reject(args.error());
    return;
  }
  try {
    auto answered = spec.handler(app, *args);
    if (answered) {
      invocation.reply.resolve(std::move(*answered));
    } else {
      invocation.reply.reject(std::move(answered.error()));
    }
  } catch (const std::exception& error) {
    log::error(kTarget, "{} failed: {}", spec.name, error.what());
    invocation.reply.reject(std::string(spec.name) + " failed: " + error.what());
  }
}

}  // namespace

bool dispatch_command(shell::AppHandle& app, shell::Invocation& invocation) {
  const CommandSpec* spec = find_command(invocation.command);
  if (spec == nullptr) return false;
  if (spec->mode == Mode::Sync) {
    run_command(app, *spec, invocation);
    return true;
  }
  // The task owns the invocation; the dispatcher neither keeps nor waits for it.
  auto owned = std::make_shared<shell::Invocation>(std::move(invocation));
  auto task = [&app, spec, owned] { run_command(app, *spec, *owned); };
  switch (spec->mode) {
    case Mode::Blocking:
      app.runtime().spawn_blocking(std::move(task));
      break;
    case Mode::Ordered:
      app.runtime().spawn_in_order(std::move(task));
      break;
    default:
      app.runtime().spawn(std::move(task));
  }
  return true;
}

}  // namespace varnu
