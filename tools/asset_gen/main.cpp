// varnu-asset-gen <front-end folder> <output .cpp> <table name>
//
// Turns the built front end into the C++ source of an AssetTable: every file as one brotli
// stream in read-only data, sorted by key for an exact-key lookup that allocates nothing, the
// hash source of every script file and those of the inline scripts and styles of every page.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string_view>
#include <thread>

#include "compress.hpp"
#include "front_end_files.hpp"
#include "hash_sources.hpp"
#include "table_source.hpp"

namespace varnu::asset_gen {
namespace {

bool is_script(std::string_view key) {
  return key.ends_with(".js") || key.ends_with(".mjs");
}
bool is_page(std::string_view key) {
  return key.ends_with(".html");
}

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::expected<Table, std::string> build_table(const std::vector<FrontEndFile>& files) {
  // The strongest brotli level is slow; the files compress in parallel.
  std::vector<std::expected<std::vector<std::uint8_t>, std::string>> streams(files.size());
  {
    std::vector<std::jthread> workers;
    workers.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      workers.emplace_back([&, i] { streams[i] = brotli_compress(files[i].bytes); });
    }
  }
  Table table;
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto& stored = streams[i];
    if (!stored) return std::unexpected(files[i].key + ": " + stored.error());
    table.entries.push_back({files[i].key, std::move(*stored)});
    if (is_script(files[i].key)) table.global_hashes.push_back(sha256_source(files[i].bytes));
    if (!is_page(files[i].key)) continue;
    PageSources page{files[i].key, {}};
    for (const std::string_view block : inline_blocks(as_text(files[i].bytes))) {
      page.sources.push_back(sha256_source(as_bytes(block)));
    }
    if (!page.sources.empty()) table.page_hashes.push_back(std::move(page));
  }
  return table;
}

int generate(const std::filesystem::path& folder, const std::filesystem::path& output,
             const std::string& name) {
  const auto files = read_front_end(folder);
  if (!files) {
    std::fprintf(stderr, "varnu-asset-gen: %s\n", files.error().c_str());
    return 1;
  }
  // Every request that finds nothing closer ends at the entry page, so a front end without one
  // would be a window with nothing to show: stop the build instead.
  if (std::ranges::none_of(*files, [](const FrontEndFile& f) { return f.key == "/index.html"; })) {
    std::fprintf(stderr, "varnu-asset-gen: %s has no index.html\n", folder.c_str());
    return 1;
  }
  const auto table = build_table(*files);
  if (!table) {
    std::fprintf(stderr, "varnu-asset-gen: %s\n", table.error().c_str());
    return 1;
  }
  // Written beside the output and renamed over it, so a failed run never leaves half a table.
  std::filesystem::path partial = output;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    write_table_source(out, *table, name);
    out.flush();
    if (!out) {
      std::fprintf(stderr, "varnu-asset-gen: cannot write %s\n", partial.c_str());
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, output, error);
  if (error) {
    std::fprintf(stderr, "varnu-asset-gen: cannot write %s: %s\n", output.c_str(),
                 error.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace varnu::asset_gen

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: varnu-asset-gen <front-end folder> <output .cpp> <table name>\n", stderr);
    return 2;
  }
  try {
    return varnu::asset_gen::generate(argv[1], argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varnu-asset-gen: %s\n", e.what());
    return 1;
  }
}
