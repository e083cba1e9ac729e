/*
 * Serves the front-end files out of a constant table, finding each by binary search and
 * decompressing it anew on every request. Listing the files hands out views of the stored bytes,
 * still compressed. The policy hashes for a page combine the table's global sources with those of
 * that page. Both searches depend on the table being sorted by key, as an unsorted one could hide
 * entries that exist.
 */
#include "src/manifest/embedded_assets.hpp"

#include <algorithm>
#include <array>

#include <brotli/decode.h>

namespace varnu::manifest {
namespace {

constexpr std::size_t kChunk = 4096;

// Decompresses one stored stream through fixed 4 KiB windows into a buffer that starts at the
// compressed size. None when the stream is damaged, cut short or followed by stray bytes.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stored) {
  // The smart pointer destroys the decoder on every way out of the function, including the early
  // returns below.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::vector<std::uint8_t> plain;
  plain.reserve(stored.size());
  std::array<std::uint8_t, kChunk> out{};
  std::size_t offset = 0;
  while (true) {
    // An empty stored stream gives a chunk of zero bytes; the decoder then asks for more input and
    // the function returns none.
    const std::size_t chunk = std::min(kChunk, stored.size() - offset);
    const std::uint8_t* next_in = stored.data() + offset;
    std::size_t available_in = chunk;
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      // The output window is reused from its start on each pass. The decoder moves next_out past
      // what it wrote, so only those bytes are appended.
      std::uint8_t* next_out = out.data();
      std::size_t available_out = out.size();
      result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                             &next_out, nullptr);
      plain.insert(plain.end(), out.data(), next_out);
    }
    // The decoder lowers available_in by what it consumed, so this advances by the bytes actually
    // taken; any left over are offered again in the next chunk.
    offset += chunk - available_in;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (offset != stored.size()) return std::nullopt;
        return plain;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // The decoder wants more but the stored bytes are used up: the stream was cut short.
        if (offset == stored.size()) return std::nullopt;
        break;
      default:
        return std::nullopt;
    }
  }
}

class EmbeddedAssets final : public shell::AssetProvider {
 public:
  explicit EmbeddedAssets(const AssetTable& table) : table_(table) {}

  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    const auto entries = table_.entries;
    const auto it = std::ranges::lower_bound(entries, key, {}, &AssetEntry::key);
    // The search returns the first key not less than the one sought, which may be a different file
    // or the end, so equality is checked before use.
    if (it == entries.end() || it->key != key) return std::nullopt;
    return decompress(it->stored);
  }

  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iter() const override {
    std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> pairs;
    pairs.reserve(table_.entries.size());
    for (const AssetEntry& entry : table_.entries) pairs.emplace_back(entry.key, entry.stored);
    return pairs;
  }

  // A page without an entry of its own still receives the global sources.
  std::vector<std::string> csp_hashes(std::string_view page_key) const override {
    std::vector<std::string> sources(table_.global_hashes.begin(), table_.global_hashes.end());
    const auto pages = table_.page_hashes;
    const auto it = std::ranges::lower_bound(pages, page_key, {}, &PageHashes::page_key);
    if (it != pages.end() && it->page_key == page_key) {
      sources.insert(sources.end(), it->sources.begin(), it->sources.end());
    }
    return sources;
  }

 private:
  const AssetTable& table_;
};

}  // namespace

std::shared_ptr<const shell::AssetProvider> make_embedded_assets(const AssetTable& table) {
  return std::make_shared<const EmbeddedAssets>(table);
}

// The built-in table has static storage, so it meets the lifetime the other overload requires.
std::shared_ptr<const shell::AssetProvider> make_embedded_assets() {
  return make_embedded_assets(kAssetTable);
}

}  // namespace varnu::manifest
