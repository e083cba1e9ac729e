#include "compress.hpp"

#include <memory>

#include <brotli/encode.h>

namespace varnu::asset_gen {

std::expected<std::vector<std::uint8_t>, std::string> brotli_compress(
    std::span<const std::uint8_t> plain) {
  // The streaming encoder, not the one-shot call: that one writes an empty file as a stream with
  // a 16-bit window, and every stored stream should declare the same window.
  std::unique_ptr<BrotliEncoderState, decltype(&BrotliEncoderDestroyInstance)> encoder(
      BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), &BrotliEncoderDestroyInstance);
  if (!encoder ||
      !BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY, BROTLI_MAX_QUALITY) ||
      !BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_LGWIN, 22) ||
      !BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_SIZE_HINT,
                                 static_cast<std::uint32_t>(plain.size()))) {
    return std::unexpected("cannot set up the brotli encoder");
  }
  std::vector<std::uint8_t> stored;
  const std::uint8_t* next_in = plain.data();
  std::size_t available_in = plain.size();
  while (!BrotliEncoderIsFinished(encoder.get())) {
    std::size_t available_out = 0;
    if (!BrotliEncoderCompressStream(encoder.get(), BROTLI_OPERATION_FINISH, &available_in,
                                     &next_in, &available_out, nullptr, nullptr)) {
      return std::unexpected("brotli cannot compress " + std::to_string(plain.size()) + " bytes");
    }
    std::size_t size = 0;
    const std::uint8_t* output = BrotliEncoderTakeOutput(encoder.get(), &size);
    stored.insert(stored.end(), output, output + size);
  }
  return stored;
}

}  // namespace varnu::asset_gen
