// What a page load costs in serving the embedded front end: every file the window fetches at
// start, decompressed and typed per request, against copying the same plain bytes out of memory
// (what an uncompressed table would cost). Prints the median of several rounds and the ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/manifest/embedded_assets.hpp"
#include "varnu/shell/asset_server.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 15;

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
  std::vector<std::vector<std::uint8_t>> plain;
  std::size_t stored_bytes = 0;
  std::size_t plain_bytes = 0;
  for (const auto& [key, stored] : assets->iter()) {
    if (!loaded_at_start(key)) continue;
    urls.push_back("varnu://localhost" + std::string(key));
    plain.push_back(*assets->get(key));
    stored_bytes += stored.size();
    plain_bytes += plain.back().size();
  }

  std::size_t sink = 0;
  const double served = median_ms([&] {
    for (const auto& url : urls) {
      sink += varnu::shell::serve_asset(*assets, url, "varnu://localhost/")->body.size();
    }
  });
  const double copied = median_ms([&] {
    for (const auto& bytes : plain) {
      std::vector<std::uint8_t> copy(bytes.size());
      std::memcpy(copy.data(), bytes.data(), bytes.size());
      sink += copy.size();
    }
  });

  std::printf("assets: page load of %zu files, %zu bytes stored, %zu bytes plain\n", urls.size(),
              stored_bytes, plain_bytes);
  std::printf("assets: served %.2f ms, copied %.2f ms, ratio %.1fx (median of %d rounds)\n", served,
              copied, served / copied, kRounds);
  return sink == 0 ? 1 : 0;
}
