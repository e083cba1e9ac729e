#include "varnu/desktop/private_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace varnu::desktop {
namespace {

// The server writes its display number and a line break once it takes connections.
std::expected<std::string, std::string> read_display_number(int from,
                                                            std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string number;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::unexpected("it gave no display number in time");
    pollfd readable{from, POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[16];
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got <= 0) return std::unexpected("it ended before it gave a display number");
    number.append(buffer, static_cast<std::size_t>(got));
    if (const auto end = number.find('\n'); end != std::string::npos) {
      return number.substr(0, end);
    }
  }
}

}  // namespace

std::expected<std::unique_ptr<PrivateDisplay>, std::string> PrivateDisplay::start() {
  std::unique_ptr<PrivateDisplay> display(new PrivateDisplay());
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::unexpected("no pipe for the X server");
  // Only the writing end goes to the server, which picks a display number no other server on
  // the machine holds and writes it there.
  ::fcntl(pipe_ends[1], F_SETFD, 0);
  const auto output = display->folder_ / "xvfb.log";
  try {
    display->server_ = std::make_unique<ChildProcess>(ChildOptions{
        .argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(pipe_ends[1]), "-screen", "0",
                 "1280x1024x24", "-nolisten", "tcp"},
        .env = {},
        .stdout_file = output,
        .stderr_file = output,
    });
  } catch (const std::exception& error) {
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    return std::unexpected(error.what());
  }
  ::close(pipe_ends[1]);
  const auto number = read_display_number(pipe_ends[0], std::chrono::seconds(30));
  ::close(pipe_ends[0]);
  if (!number) {
    return std::unexpected("the X server did not come up: " + number.error() + "\n" +
                           read_file(output));
  }
  display->name_ = ":" + *number;
  display->display_ = std::make_unique<test::ScopedEnv>("DISPLAY", display->name_);
  return display;
}

PrivateDisplay::~PrivateDisplay() {
  display_.reset();
  // Asked to end, the server removes its lock file and socket; a killed one leaves them behind.
  ::kill(server_->pid(), SIGTERM);
  server_->wait(std::chrono::seconds(10));
}

}  // namespace varnu::desktop
