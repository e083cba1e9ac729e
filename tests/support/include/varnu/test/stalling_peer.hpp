#pragma once
// A loopback TCP server that stalls on purpose, for tests of what the program does when a peer
// stops answering. By its mode it accepts connections and says nothing, or reads the HTTP request
// and sends a "200 OK" with its headers and the start of a body and then nothing more, or sends a
// body that never ends, or one that says it is a gigabyte long and sends it as fast as it is read,
// or drips a body a few bytes at a time, too fast for a stall and too slow
// to end for a long while, or never accepts at all (its queue is full, so a connection attempt
// never completes). Connections stay open until release() or the end of the scope; a dripping
// one is closed by the peer once it has dripped for kDripTime, its body still unfinished.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace varnu::test {

class StallingPeer {
 public:
  enum class Mode { Silent, HeadersThenSilence, EndlessBody, GigabyteBody, Drip, Unaccepting };
  static constexpr std::chrono::seconds kDripTime{10};

  // Listens at once on 127.0.0.1 and a free port; throws std::runtime_error when it cannot.
  explicit StallingPeer(Mode mode);
  ~StallingPeer();
  StallingPeer(const StallingPeer&) = delete;
  StallingPeer& operator=(const StallingPeer&) = delete;

  std::uint16_t port() const;
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(const std::string& path = "/") const;

  // Block until so many connections were accepted, or closed by the other side, in all.
  void wait_until_accepted(int count) const;
  void wait_until_closed_by_peer(int count) const;

  // Closes every connection and the listener: the peers see the stream end.
  void release();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varnu::test
