#include "brotli_stream.hpp"

#include <brotli/decode.h>
#include <sodium.h>

namespace varnu::test {

int brotli_window_bits(std::span<const std::uint8_t> stream) {
  if (stream.empty()) return -1;
  // The header's bits are read from the least significant end of the first byte on.
  const unsigned bits = stream[0] | (stream.size() > 1 ? stream[1] << 8 : 0);
  if ((bits & 1) == 0) return 16;
  const unsigned wide = (bits >> 1) & 7;
  if (wide != 0) return static_cast<int>(17 + wide);
  const unsigned narrow = (bits >> 4) & 7;
  return narrow == 0 ? 17 : static_cast<int>(8 + narrow);
}

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream) {
  // Big enough for every test file; a stream that needs more fails the test.
  std::vector<std::uint8_t> plain(8u << 20);
  std::size_t size = plain.size();
  if (BrotliDecoderDecompress(stream.size(), stream.data(), &size, plain.data()) !=
      BROTLI_DECODER_RESULT_SUCCESS) {
    return std::nullopt;
  }
  plain.resize(size);
  return plain;
}

std::string sha256_hash_source(std::span<const std::uint8_t> bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, bytes.data(), bytes.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)] =
      {};
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

}  // namespace varnu::test
