// What a page load costs in serving the embedded front end: every file the window fetches at
// start, looked up, decompressed and typed per request, against the floor of that design:
// decompressing the same brotli streams in one call each into buffers of their known size. The
// ratio is what the asset server adds on top of the decompression it must do. Prints the median
// of several rounds.

#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "../goal.hpp"
#include "src/manifest/embedded_assets.hpp"
#include "varnu/shell/asset_server.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 15;
constexpr double kGoal = 1.5;

template <typename Work>
double median_ms(Work&& work) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::ranges::sort(times);
  return times[times.size() / 2];
}

bool loaded_at_start(std::string_view key) {
  return key == "/index.html" || key.ends_with(".js") || key.ends_with(".css") ||
         key.ends_with(".woff2");
}

}  // namespace

int main() {
  const auto assets = varnu::manifest::make_embedded_assets();
  std::vector<std::string> urls;
  std::vector<std::span<const std::uint8_t>> streams;
  std::vector<std::size_t> plain_sizes;
  std::size_t stored_bytes = 0;
  std::size_t plain_bytes = 0;
  for (const auto& [key, stored] : assets->iter()) {
    if (!loaded_at_start(key)) continue;
    urls.push_back("varnu://localhost" + std::string(key));
    streams.emplace_back(stored.data(), stored.size());
    plain_sizes.push_back(assets->get(key)->size());
    stored_bytes += stored.size();
    plain_bytes += plain_sizes.back();
  }

  std::size_t sink = 0;
  const double served = median_ms([&] {
    for (const auto& url : urls) {
      sink += varnu::shell::serve_asset(*assets, url, "varnu://localhost/")->body.size();
    }
  });
  const double decoded = median_ms([&] {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      std::vector<std::uint8_t> plain(plain_sizes[i]);
      std::size_t size = plain.size();
      if (BrotliDecoderDecompress(streams[i].size(), streams[i].data(), &size, plain.data()) !=
          BROTLI_DECODER_RESULT_SUCCESS) {
        std::fprintf(stderr, "assets: a stored stream does not decompress\n");
        std::exit(1);
      }
      sink += size;
    }
  });

  varnu::bench::print_goal_row(
      "Serving the " + std::to_string(urls.size()) + " start files",
      fmt::format(
          "ours {:.2f} ms, brotli decode alone {:.2f} ms ({:.2f}x; {} KB stored, {} KB plain)",
          served, decoded, served / decoded, stored_bytes / 1000, plain_bytes / 1000),
      fmt::format("<= {:.1f}x", kGoal), served / decoded <= kGoal);
  return sink == 0 ? 1 : 0;
}
