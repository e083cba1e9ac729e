/*
 * Fills sixteen bytes from the kernel's random source, then sets the version and variant bits over
 * them and prints the result as hyphenated hex.
 */
#include "src/lib/uuid.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace varnu {
namespace {

void fill_random(std::array<std::uint8_t, 16>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A call may deliver fewer bytes than asked for, so each pass requests only the remainder,
    // placed behind what is already filled.
    const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // The kernel's random source never fails once booted; if it does, no identifier is safe.
      throw std::runtime_error("the system random source failed");
    }
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace

std::string new_uuid_v4() {
  std::array<std::uint8_t, 16> bytes{};
  fill_random(bytes);
  // The masks keep the low bits random: 0xab becomes 0x4b here, and 0xff becomes 0xbf in byte 8.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // variant 10
  constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before these bytes split the 32 digits into groups of 8, 4, 4, 4 and 12.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0f]);
  }
  return text;
}

}  // namespace varnu
