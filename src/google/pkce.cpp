/*
 * Makes a sign-in's random tokens and S256 challenges with libsodium. Both public functions
 * initialise the library first, which throws on failure, and share one base64url encoder.
 */
#include "src/google/pkce.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace varnu::google {
namespace {

void initialise_sodium() {
  // The random source and the hash are ready after the first successful call; later calls only
  // report that.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string base64url(const unsigned char* bytes, std::size_t size) {
  constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // The macro's length counts the terminating NUL: 32 bytes need 43 characters, so the buffer gets
  // 44.
  std::string text(sodium_base64_ENCODED_LEN(size, kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size, kVariant);
  // Cuts at that NUL, which would otherwise stay in the string and end up in whatever is built
  // from it.
  text.resize(text.find('\0'));
  return text;
}

}  // namespace

std::string random_token() {
  initialise_sodium();
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return base64url(bytes.data(), bytes.size());
}

std::string code_challenge(std::string_view code_verifier) {
  initialise_sodium();
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(code_verifier.data()),
                     code_verifier.size());
  return base64url(digest.data(), digest.size());
}

}  // namespace varnu::google
