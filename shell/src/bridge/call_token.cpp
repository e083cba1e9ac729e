/*
 * Makes and compares the secret of posted calls with libsodium.
 */
#include "bridge/call_token.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace varnu::shell::bridge {

std::string new_call_token() {
  // A repeated initialisation returns 1, so only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::string token(2 * bytes.size() + 1, '\0');
  sodium_bin2hex(token.data(), token.size(), bytes.data(), bytes.size());
  token.pop_back();  // the terminating NUL
  return token;
}

bool is_call_token(std::string_view offered, std::string_view token) {
  // An empty token matches nothing, and equal lengths keep sodium_memcmp within both buffers.
  return !token.empty() && offered.size() == token.size() &&
         sodium_memcmp(offered.data(), token.data(), token.size()) == 0;
}

}  // namespace varnu::shell::bridge
