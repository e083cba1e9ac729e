/*
 * Supplies the engine with a TCP stream whose connecting is bounded by a deadline and whose socket
 * is watched while it is open. register_socket_stream hands stream_new to libgit2, which then
 * drives each stream through the callbacks set there: connect, read and write, close, free. The
 * socket field is the shared state: -1 means not connected, and each callback that closes the
 * socket puts it back to -1. Failures are recorded as the engine's error on this thread before a
 * negative result is returned.
 */
#include "src/git/socket_stream.hpp"

#include <fcntl.h>
#include <git2.h>
#include <git2/sys/stream.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "src/git/transfer_limits.hpp"
#include "src/git/transfer_watch.hpp"

namespace varnu::git {
namespace {

using Clock = std::chrono::steady_clock;

// libgit2 1.5's SSH transport takes the descriptor out of whatever stream it gets, from where
// the engine's own socket stream keeps it, and hands it to libssh2. So the members up to the
// socket are laid out as that stream's are: the parent, the host, the port, the socket.
struct SocketStream {
  // Has to stay the first member: the engine passes a pointer to it, and stream_of casts that back
  // to the whole struct.
  git_stream parent;
  char* host;
  char* port;
  int socket;
};
// Standard layout is what makes the address of the first member the address of the struct.
static_assert(std::is_standard_layout_v<SocketStream>);

SocketStream& stream_of(git_stream* stream) {
  return *reinterpret_cast<SocketStream*>(stream);
}

// The engine's text for a failed read or write, with the system's reason.
void set_socket_error(std::string_view what) {
  // errno must still be that of the failed call, so nothing may run between the two.
  git_error_set_str(GIT_ERROR_NET, fmt::format("{}: {}", what, std::strerror(errno)).c_str());
}

// Connects `socket` to `address` by `deadline`: 0, or the errno of the failure (ETIMEDOUT when
// the deadline passed).
int connect_by(int socket, const addrinfo& address, Clock::time_point deadline) {
  if (::connect(socket, address.ai_addr, address.ai_addrlen) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  for (;;) {
    // Rounded up, so 0.4 ms left waits 1 ms instead of polling with 0. The rest is recomputed on
    // each round, so interrupted polls do not extend the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return ETIMEDOUT;
    pollfd polled{socket, POLLOUT, 0};
    const int ready = ::poll(&polled, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return errno;
    if (ready == 0) return ETIMEDOUT;
    // Poll also reports a socket whose connection failed; SO_ERROR holds the actual outcome, 0
    // when connected.
    int failure = 0;
    socklen_t size = sizeof failure;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) return errno;
    return failure;
  }
}

int stream_connect(git_stream* stream) {
  SocketStream& self = stream_of(stream);
  const auto limit = transfer_limits().connect;
  // One deadline covers the lookup and all addresses together: with a limit of 10 s and 4 s
  // already used, the next address gets 6 s.
  const auto deadline = Clock::now() + limit;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_family = AF_UNSPEC;
  addrinfo* found = nullptr;
  // getaddrinfo answers with its own codes, hence gai_strerror for the text.
  if (const int failed = ::getaddrinfo(self.host, self.port, &hints, &found); failed != 0) {
    git_error_set_str(GIT_ERROR_NET, fmt::format("failed to resolve address for {}: {}", self.host,
                                                 ::gai_strerror(failed))
                                         .c_str());
    return -1;
  }
  bool timed_out = false;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int socket =
        ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                 address->ai_protocol);
    // The system may lack this address family; the next address can still work.
    if (socket < 0) continue;
    const int failure = connect_by(socket, *address, deadline);
    // Connected, the engine reads and writes blocking; the watch ends a wait that lasts.
    if (failure == 0 && ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK) == 0) {
      self.socket = socket;
      break;
    }
    ::close(socket);
    // One address that timed out is enough for the timeout message, even if others failed
    // differently.
    timed_out = timed_out || failure == ETIMEDOUT;
  }
  ::freeaddrinfo(found);
  if (self.socket < 0) {
    if (timed_out) {
      git_error_set_str(GIT_ERROR_NET,
                        fmt::format("could not connect to {} within {:g} s", self.host,
                                    static_cast<double>(limit.count()) / 1000.0)
                            .c_str());
    } else {
      git_error_set_str(GIT_ERROR_OS, fmt::format("failed to connect to {}", self.host).c_str());
    }
    return -1;
  }
  // A refusal means the transfer was already stopped. The socket is closed here and reset, so that
  // a later stream_close does not close the number again.
  if (!TransferWatch::watch_socket(self.socket)) {
    ::close(self.socket);
    self.socket = -1;
    git_error_set_str(GIT_ERROR_NET, TransferWatch::stop_reason().value_or("stopped").c_str());
    return -1;
  }
  return 0;
}

// Returns 0 when the peer has ended the connection, which is not an error.
ssize_t stream_read(git_stream* stream, void* data, std::size_t length) {
  ssize_t got = 0;
  do {
    got = ::recv(stream_of(stream).socket, data, length, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) set_socket_error("error receiving socket data");
  return got;
}

// May send less than length; the caller gets the count. MSG_NOSIGNAL turns a closed connection
// into an error instead of a SIGPIPE, which by default ends the process.
ssize_t stream_write(git_stream* stream, const char* data, std::size_t length, int flags) {
  ssize_t sent = 0;
  do {
    sent = ::send(stream_of(stream).socket, data, length, flags | MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) set_socket_error("error sending data");
  return sent;
}

int stream_close(git_stream* stream) {
  SocketStream& self = stream_of(stream);
  if (self.socket < 0) return 0;
  // Unwatched before closing, because the system may give the same number to another file as soon
  // as it is free.
  TransferWatch::unwatch_socket(self.socket);
  const int closed = ::close(self.socket);
  self.socket = -1;
  return closed;
}

// Closes the socket if it is still open. It also serves a half-built stream from stream_new, as
// free accepts a null host or port.
void stream_free(git_stream* stream) {
  SocketStream& self = stream_of(stream);
  (void)stream_close(stream);
  std::free(self.host);
  std::free(self.port);
  delete &self;
}

int stream_new(git_stream** out, const char* host, const char* port) {
  auto* self = new SocketStream{};
  self->parent.version = GIT_STREAM_VERSION;
  self->parent.connect = stream_connect;
  self->parent.read = stream_read;
  self->parent.write = stream_write;
  self->parent.close = stream_close;
  self->parent.free = stream_free;
  self->host = ::strdup(host);
  self->port = ::strdup(port);
  // Set before the check below: the initialiser leaves 0, a valid descriptor, which stream_free
  // would close.
  self->socket = -1;
  if (self->host == nullptr || self->port == nullptr) {
    stream_free(&self->parent);
    git_error_set_oom();
    return -1;
  }
  *out = &self->parent;
  return 0;
}

}  // namespace

void register_socket_stream() {
  git_stream_registration registration{};
  registration.version = GIT_STREAM_VERSION;
  registration.init = stream_new;
  git_stream_register(GIT_STREAM_STANDARD, &registration);
}

}  // namespace varnu::git
