#include "src/google/redirect_listener.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "varnu/log/log.hpp"

namespace varnu::google {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::string_view kTarget = "varnu_lib::google::redirect_listener";
// A browser sends its request at once; a connection that stays silent longer is dropped.
constexpr std::chrono::seconds kRequestLimit{30};
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// Each connection holds one of the program's file descriptors until its request is in; any local
// program can open many and send nothing. Beyond this many the oldest gives way to the newcomer,
// which is what a browser arriving now is, so such a program can neither starve the rest of the
// program of descriptors nor keep the redirect out.
constexpr std::size_t kConnectionLimit = 16;
// A failed accept (the process out of descriptors, say) fails again at once if tried again at
// once; the pause before the next try doubles while it keeps failing.
constexpr std::chrono::milliseconds kFirstAcceptPause{50};
constexpr std::chrono::milliseconds kLongestAcceptPause{2000};
// What a turned-away request's path shows of itself in the log: a local program that sends long
// paths over and over should not grow the log by a header's worth each time.
constexpr std::size_t kLoggedPathLimit = 200;

// At most `kLoggedPathLimit` bytes of `path`, cut before a character, "..." marking the cut.
std::string logged_path(std::string_view path) {
  if (path.size() <= kLoggedPathLimit) return std::string(path);
  std::size_t cut = kLoggedPathLimit;
  while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xc0) == 0x80) --cut;
  return std::string(path.substr(0, cut)) + "...";
}

class Connection;

}  // namespace

struct RedirectListener::Impl {
  explicit Impl(ListenerOptions listener_options) : options(std::move(listener_options)) {}

  ListenerOptions options;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer deadline{io};
  asio::steady_timer accept_pause{io};
  std::chrono::milliseconds next_pause = kFirstAcceptPause;
  std::uint16_t port = 0;
  bool answered = false;  // the awaited request came (listener thread only)
  std::atomic<bool> ended{false};
  std::mutex join_mutex;
  std::thread thread;
  std::deque<std::weak_ptr<Connection>> connections;  // oldest first (listener thread only)

  std::expected<void, std::string> bind() {
    beast::error_code error;
    for (std::uint16_t candidate : options.ports) {
      error = try_bind(candidate);
      if (!error) {
        port = candidate;
        return {};
      }
      beast::error_code ignored;
      (void)acceptor.close(ignored);
    }
    return std::unexpected(error ? error.message() : std::string("no port to listen on"));
  }

  beast::error_code try_bind(std::uint16_t candidate) {
    beast::error_code error;
    // Connections of an earlier listener on the same port may linger in TIME_WAIT; they must not
    // keep the next sign-in from it. A port some program listens on stays refused.
    if (acceptor.open(tcp::v4(), error); error) return error;
    if (acceptor.set_option(asio::socket_base::reuse_address(true), error); error) return error;
    if (acceptor.bind(tcp::endpoint(asio::ip::address_v4::loopback(), candidate), error); error)
      return error;
    (void)acceptor.listen(asio::socket_base::max_listen_connections, error);
    return error;
  }

  void run() {
    deadline.expires_after(options.time_limit);
    deadline.async_wait([this](beast::error_code error) {
      if (error) return;
      log::debug(kTarget, "Stopped waiting for the sign-in redirect on port {}.", port);
      close();
    });
    accept();
    thread = std::thread([this] {
      io.run();
      ended = true;
    });
  }

  void accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!error) {
        next_pause = kFirstAcceptPause;
        serve(std::move(socket));
        accept();
        return;
      }
      log::error(kTarget, "Failed to accept a connection: {}", error.message());
      accept_pause.expires_after(next_pause);
      next_pause = std::min(next_pause * 2, kLongestAcceptPause);
      accept_pause.async_wait([this](beast::error_code cancelled) {
        if (!cancelled && acceptor.is_open()) accept();
      });
    });
  }

  // No newcomer gets in any more; connections already taken end with the io context.
  void close() {
    beast::error_code ignored;
    (void)acceptor.close(ignored);
    deadline.cancel();
    accept_pause.cancel();
    io.stop();
  }

  void serve(tcp::socket socket);
  bool take(const http::request<http::empty_body>& request);

  void join() {
    std::lock_guard lock(join_mutex);
    if (thread.joinable()) thread.join();
  }
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, RedirectListener::Impl& listener)
      : stream_(std::move(socket)), listener_(listener) {}

  // Ends the connection at once, whatever it was waiting for.
  void drop() { stream_.close(); }

  void start() {
    stream_.expires_after(kRequestLimit);
    parser_.header_limit(kHeaderLimit);
    parser_.body_limit(0);
    http::async_read(stream_, buffer_, parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       if (!error) self->answer();
                     });
  }

 private:
  void answer() {
    const bool awaited = listener_.take(parser_.get());
    response_.version(11);
    response_.keep_alive(false);
    response_.set(http::field::cache_control, "no-store");
    if (awaited) {
      response_.result(http::status::ok);
      response_.set(http::field::content_type, "text/html; charset=utf-8");
      response_.body() = listener_.options.page;
    } else {
      const auto target = parser_.get().target();
      const std::string_view path(target.data(), std::min(target.find('?'), target.size()));
      const auto method = parser_.get().method_string();
      log::debug(kTarget, "Not the awaited request: {} {}",
                 std::string_view(method.data(), method.size()), logged_path(path));
      response_.result(http::status::not_found);
      response_.set(http::field::content_type, "text/plain; charset=utf-8");
      response_.body() = "Not Found";
    }
    response_.prepare_payload();
    http::async_write(stream_, response_,
                      [self = shared_from_this(), awaited](beast::error_code, std::size_t) {
                        beast::error_code ignored;
                        (void)self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
                        if (awaited) self->listener_.close();
                      });
  }

  beast::tcp_stream stream_;
  RedirectListener::Impl& listener_;
  beast::flat_buffer buffer_;
  http::request_parser<http::empty_body> parser_;
  http::response<http::string_body> response_;
};

}  // namespace

void RedirectListener::Impl::serve(tcp::socket socket) {
  std::erase_if(connections, [](const auto& connection) { return connection.expired(); });
  if (connections.size() >= kConnectionLimit) {
    if (auto oldest = connections.front().lock()) oldest->drop();
    connections.pop_front();
  }
  auto connection = std::make_shared<Connection>(std::move(socket), *this);
  connections.push_back(connection);
  connection->start();
}

bool RedirectListener::Impl::take(const http::request<http::empty_body>& request) {
  if (answered || request.method() != http::verb::get) return false;
  const auto target = request.target();
  if (!options.on_request(port, std::string_view(target.data(), target.size()))) return false;
  answered = true;
  // Closed before the answer goes out: once the browser has its page, the port is free.
  beast::error_code ignored;
  (void)acceptor.close(ignored);
  deadline.cancel();
  accept_pause.cancel();
  return true;
}

RedirectListener::RedirectListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::expected<std::unique_ptr<RedirectListener>, std::string> RedirectListener::start(
    ListenerOptions options) {
  auto impl = std::make_unique<Impl>(std::move(options));
  if (auto bound = impl->bind(); !bound) return std::unexpected(bound.error());
  impl->run();
  return std::unique_ptr<RedirectListener>(new RedirectListener(std::move(impl)));
}

RedirectListener::~RedirectListener() {
  stop();
}

std::uint16_t RedirectListener::port() const {
  return impl_->port;
}

bool RedirectListener::ended() const {
  return impl_->ended;
}

void RedirectListener::wait() {
  impl_->join();
}

void RedirectListener::stop() {
  impl_->io.stop();
  impl_->join();
  beast::error_code ignored;
  (void)impl_->acceptor.close(ignored);
}

}  // namespace varnu::google
