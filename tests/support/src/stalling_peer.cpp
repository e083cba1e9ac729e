/*
 * Plays a stalling HTTP server on one thread that polls a wake pipe, the listener and the open
 * connections. A connection is accepted, read until its request headers are complete, answered
 * with the head its mode calls for, and then left silent, streamed to or dripped on. The test's
 * thread meets the server's through counters under a mutex, and through release(), which wakes and
 * joins the thread before closing the descriptors.
 */
#include "varnu/test/stalling_peer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "varnu/test/loopback_port.hpp"

namespace varnu::test {
namespace {

// The head promises 64 bytes and the body stops after 6, so a reader waits for 58 that never come.
constexpr std::string_view kHeadersThenSilence =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n{\"id\":";
// A chunked body ends with a chunk of size zero, and none is ever sent.
constexpr std::string_view kEndlessHeaders =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n";
constexpr std::string_view kGigabyteHeaders =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1073741824\r\n\r\n";
// At 8 bytes every 100 ms the 100000 bytes would take 1250 seconds; kDripTime cuts the connection
// after about 800 bytes.
constexpr std::string_view kDripHeaders =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n";
// Eighty bytes a second: far above any stall floor, far below what would end the body soon.
constexpr std::string_view kDrop = "        ";
constexpr std::chrono::milliseconds kDripInterval{100};

std::string_view head_of(StallingPeer::Mode mode) {
  switch (mode) {
    case StallingPeer::Mode::HeadersThenSilence:
      return kHeadersThenSilence;
    case StallingPeer::Mode::GigabyteBody:
      return kGigabyteHeaders;
    case StallingPeer::Mode::Drip:
      return kDripHeaders;
    // Of the modes that land here only EndlessBody uses the result: Silent is never answered and
    // Unaccepting has no connections.
    default:
      return kEndlessHeaders;
  }
}

std::string endless_chunk() {
  // The size line is hexadecimal: 400 announces 1024 bytes. With the line ends, one chunk is 1031
  // bytes on the wire.
  return "400\r\n" + std::string(0x400, 'x') + "\r\n";
}

struct Connection {
  int fd = -1;
  std::string request;
  bool answered = false;
  std::chrono::steady_clock::time_point answered_at;
};

}  // namespace

// `connections` belongs to the server thread until release() has joined it, so it needs no lock.
// The two counters and `released` are shared and are touched under `mutex`.
struct StallingPeer::Impl {
  Mode mode;
  int listener = -1;
  std::uint16_t port = 0;
  int wake[2] = {-1, -1};
  std::vector<int> fillers;  // Unaccepting: the connections that fill the queue
  std::vector<Connection> connections;
  std::thread thread;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  int accepted = 0;
  int closed_by_peer = 0;
  bool released = false;

  void count(int& counter) {
    std::lock_guard lock(mutex);
    ++counter;
    // Wakes the waiting tests, which check their own count again.
    changed.notify_all();
  }

  // False when the peer has closed its side (or the connection broke).
  bool read_from(Connection& connection) {
    char buffer[4096];
    const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return false;
    if (got > 0) connection.request.append(buffer, static_cast<std::size_t>(got));
    // The request is gathered over several reads, since the blank line that ends its headers may
    // arrive in pieces. `answered` lets the head go out once per connection.
    if (!connection.answered && mode != Mode::Silent &&
        connection.request.find("\r\n\r\n") != std::string::npos) {
      connection.answered = true;
      connection.answered_at = std::chrono::steady_clock::now();
      const std::string_view head = head_of(mode);
      // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would by default
      // end the whole test process.
      return ::send(connection.fd, head.data(), head.size(), MSG_NOSIGNAL) ==
             static_cast<ssize_t>(head.size());
    }
    return true;
  }

  bool write_to(const Connection& connection, const std::string& chunk) {
    const ssize_t sent =
        ::send(connection.fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // A full send buffer is no failure: the peer has merely stopped reading, and the connection
    // stays.
    return sent >= 0 || errno == EAGAIN || errno == EINTR;
  }

  // Dripping: one drop into every answered connection, and those that have dripped for
  // kDripTime closed.
  void drip() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<Connection> open;
    for (auto& connection : connections) {
      // Not added to `closed_by_peer`, which counts the connections the other side ended.
      if (connection.answered && now - connection.answered_at >= kDripTime) {
        ::close(connection.fd);
        continue;
      }
      if (connection.answered) (void)write_to(connection, std::string(kDrop));
      open.push_back(std::move(connection));
    }
    connections = std::move(open);
  }

  // How long poll may wait: until the next drop while anything drips, otherwise for events only.
  int poll_timeout(std::chrono::steady_clock::time_point next_drop) const {
    const bool dripping =
        mode == Mode::Drip && std::any_of(connections.begin(), connections.end(),
                                          [](const Connection& c) { return c.answered; });
    if (!dripping) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        next_drop - std::chrono::steady_clock::now());
    // An overdue drop gives 0, so poll returns at once; a negative number would make it wait
    // without limit.
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
  }

  void serve() {
    const std::string chunk = endless_chunk();
    auto next_drop = std::chrono::steady_clock::now() + kDripInterval;
    for (;;) {
      std::vector<pollfd> polled{{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
      // The waiting filler would keep the listener readable, and accepting it would free the queue
      // that must stay full.
      if (mode == Mode::Unaccepting) polled[1].events = 0;
      for (const auto& connection : connections) {
        // The gigabyte body is the endless one's chunks, sent as its plain bytes.
        const bool streaming =
            (mode == Mode::EndlessBody || mode == Mode::GigabyteBody) && connection.answered;
        // Room to write is asked for only while streaming. An idle socket nearly always has room,
        // so poll would return at once and the loop would spin.
        polled.push_back(
            {connection.fd, static_cast<short>(POLLIN | (streaming ? POLLOUT : 0)), 0});
      }
      if (::poll(polled.data(), polled.size(), poll_timeout(next_drop)) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // release() has written its byte. The connections are left open here and closed after the
      // join.
      if (polled[0].revents != 0) return;
      std::vector<Connection> open;
      for (std::size_t index = 0; index < connections.size(); ++index) {
        Connection& connection = connections[index];
        // Entries 0 and 1 are the wake pipe and the listener, so connection 0 is entry 2. The
        // indexes match because `connections` does not change between filling `polled` and this
        // loop.
        const short events = polled[2 + index].revents;
        bool alive = true;
        if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) alive = read_from(connection);
        if (alive && (events & POLLOUT) != 0) alive = write_to(connection, chunk);
        if (alive) {
          open.push_back(std::move(connection));
        } else {
          ::close(connection.fd);
          count(closed_by_peer);
        }
      }
      connections = std::move(open);
      // Events can end poll before the drop is due, so the clock is asked again.
      if (mode == Mode::Drip && std::chrono::steady_clock::now() >= next_drop) {
        drip();
        next_drop = std::chrono::steady_clock::now() + kDripInterval;
      }
      // Accepting comes last, as a new connection has no entry in this round's `polled`; the next
      // round picks it up.
      if ((polled[1].revents & POLLIN) != 0) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          connections.push_back({fd, {}, false, {}});
          count(accepted);
        }
      }
    }
  }
};

StallingPeer::StallingPeer(Mode mode) : impl_(std::make_unique<Impl>()) {
  impl_->mode = mode;
  impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback_address(0);
  socklen_t size = sizeof address;
  // A queue of no connections: one waiting connection fills it, and the kernel then drops every
  // new attempt unanswered.
  const int backlog = mode == Mode::Unaccepting ? 0 : 64;
  if (impl_->listener < 0 ||
      ::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(impl_->listener, backlog) != 0 ||
      ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      ::pipe2(impl_->wake, O_CLOEXEC) != 0) {
    // Taken before close, which may change errno.
    const std::string reason = std::strerror(errno);
    if (impl_->listener >= 0) ::close(impl_->listener);
    throw std::runtime_error("the stalling peer cannot listen: " + reason);
  }
  impl_->port = ntohs(address.sin_port);
  if (mode == Mode::Unaccepting) {
    // The sockets do not block, so the constructor goes on while an attempt is still pending. One
    // connection fills the queue; the second is a spare.
    for (int filler = 0; filler < 2; ++filler) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      const sockaddr_in target = loopback_address(impl_->port);
      (void)::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
      impl_->fillers.push_back(fd);
    }
  }
  // Started last, when the port, the wake pipe and the fillers are in place. The thread uses the
  // raw Impl pointer, which stays valid because the destructor joins before `impl_` goes.
  impl_->thread = std::thread([impl = impl_.get()] { impl->serve(); });
}

StallingPeer::~StallingPeer() {
  release();
}

std::uint16_t StallingPeer::port() const {
  return impl_->port;
}

std::string StallingPeer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void StallingPeer::wait_until_accepted(int count) const {
  std::unique_lock lock(impl_->mutex);
  // The counter only grows, so connections that have since closed still count. There is no time
  // limit: the call blocks until the number is reached.
  impl_->changed.wait(lock, [&] { return impl_->accepted >= count; });
}

void StallingPeer::wait_until_closed_by_peer(int count) const {
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait(lock, [&] { return impl_->closed_by_peer >= count; });
}

void StallingPeer::release() {
  {
    // The flag makes a later call return at once, so the destructor may follow an explicit
    // release() without a second join or close.
    std::lock_guard lock(impl_->mutex);
    if (impl_->released) return;
    impl_->released = true;
  }
  const char stop = 1;
  (void)::write(impl_->wake[1], &stop, 1);
  // The join comes before the closing: the thread may still be polling these descriptors, and a
  // closed number could be given to another file.
  impl_->thread.join();
  for (const auto& connection : impl_->connections) ::close(connection.fd);
  for (const int fd : impl_->fillers) ::close(fd);
  ::close(impl_->listener);
  ::close(impl_->wake[0]);
  ::close(impl_->wake[1]);
}

}  // namespace varnu::test
