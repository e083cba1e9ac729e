#include <gtk/gtk.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "app/application.hpp"
#include "gtk/gtk_shell.hpp"
#include "varnu/shell/app.hpp"

namespace varnu::shell {
namespace {

// A launcher may start the program with standard input, output or error closed; the next file
// opened (the log file) would then take that number and receive whatever a library prints.
void fill_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
}

}  // namespace

struct Builder::Parts {
  std::vector<std::unique_ptr<Plugin>> plugins;
  SetupHook setup;
  CommandHandler handler;
};

Builder::Builder() : parts_(std::make_unique<Parts>()) {}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  parts_->plugins.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  parts_->setup = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  parts_->handler = std::move(handler);
  return *this;
}

std::expected<int, RunError> Builder::run(AppContext context) && {
  using Stage = RunError::Stage;
  fill_closed_standard_descriptors();
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(RunError{Stage::Build, "cannot open a display for the window"});
  }
  // A closed pipe (standard output of a finished reader) is an error of that write, not the end
  // of the process.
  std::signal(SIGPIPE, SIG_IGN);

  auto app = std::make_unique<Application>(std::move(context), std::move(parts_->handler));
  for (auto& plugin : parts_->plugins) {
    if (auto added = app->add_plugin(std::move(plugin)); !added) {
      return std::unexpected(RunError{Stage::Build, added.error()});
    }
  }
  auto shell = std::make_unique<gtk::GtkShell>(*app);
  if (auto started = app->start_plugins(); !started) {
    return std::unexpected(RunError{Stage::Build, started.error()});
  }
  if (auto opened = shell->open_windows(); !opened) {
    return std::unexpected(RunError{Stage::Setup, opened.error()});
  }
  if (parts_->setup) {
    if (auto done = parts_->setup(*app); !done) {
      return std::unexpected(RunError{Stage::Setup, done.error()});
    }
  }

  const int code = shell->run();
  app->finish();
  if (app->pending_tasks() > 0) {
    // Long work (a clone, a push) is still running: the process ends without waiting for it, so
    // neither the application nor its window system is torn down under the running tasks.
    (void)shell.release();
    (void)app.release();
  }
  return code;
}

}  // namespace varnu::shell
