#pragma once
// Loopback addresses and ports for the servers a test starts beside it.

#include <netinet/in.h>

#include <cstdint>

namespace varnu::test {

// The IPv4 loopback address with `port` (0: any port the kernel picks).
sockaddr_in loopback_address(std::uint16_t port);

// A port the kernel just handed out and took back, for a server to bind right after; throws
// std::runtime_error when there is none.
std::uint16_t free_loopback_port();

// Whether a server accepts connections on the loopback port now.
bool accepts_connections(std::uint16_t port);

}  // namespace varnu::test
