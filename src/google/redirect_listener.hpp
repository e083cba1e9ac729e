#pragma once
// A one-time HTTP listener on the loopback address for the browser's redirect at the end of a
// sign-in. It binds 127.0.0.1 on the first port of its list that is free and waits on a thread of
// its own. Each GET is offered to `on_request`; the one it takes is answered with the page, after
// which the listener closes its port and ends. Every other request is answered 404 and the wait
// goes on, until the time limit ends it. It holds a few connections at a time: beyond them the
// oldest is dropped for the newcomer. When the system cannot hand it a connection (the process
// out of descriptors, say), it pauses before it tries again.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnu::google {

struct ListenerOptions {
  std::vector<std::uint16_t> ports;
  // The answer to the awaited request (an HTML document).
  std::string page;
  std::chrono::steady_clock::duration time_limit = std::chrono::minutes(10);
  // Called on the listener's thread with the bound port and the request target as received
  // (path and query); true when this is the awaited request. It runs before the answer is sent;
  // once it has taken a request no other is offered, and the port is closed before the answer
  // goes out.
  std::function<bool(std::uint16_t port, std::string_view target)> on_request;
};

class RedirectListener {
 public:
  // Binds and starts the thread; the error is the system's text of the last failed bind, and no
  // thread is started then.
  static std::expected<std::unique_ptr<RedirectListener>, std::string> start(
      ListenerOptions options);
  // Ends the wait if it still runs, and waits for the thread.
  ~RedirectListener();
  RedirectListener(const RedirectListener&) = delete;
  RedirectListener& operator=(const RedirectListener&) = delete;

  std::uint16_t port() const;
  // Whether the listener has ended (the awaited request came, the time ran out, or stop).
  bool ended() const;
  // Waits until the listener has ended by itself.
  void wait();
  // Ends the wait now and releases the port before returning.
  void stop();

  struct Impl;  // the listener's state, known to its source file only

 private:
  explicit RedirectListener(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace varnu::google
