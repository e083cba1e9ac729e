#pragma once
// The layout of a front-end table that the asset generator writes at build time: constant data
// of the executable, laid out before the program starts, read without a lock from any thread.

#include <cstdint>
#include <span>
#include <string_view>

namespace varnu::manifest {

struct AssetEntry {
  std::string_view key;                  // "/" and the file's path in the front-end folder
  std::span<const std::uint8_t> stored;  // the file's bytes as one brotli stream
};

struct PageHashes {
  std::string_view page_key;
  std::span<const std::string_view> sources;  // hash sources of the page's inline scripts/styles
};

struct AssetTable {
  std::span<const AssetEntry> entries;              // sorted by key, byte by byte
  std::span<const std::string_view> global_hashes;  // one "'sha256-…'" source per script file
  std::span<const PageHashes> page_hashes;          // sorted by page key
};

// The table of this build's front end.
extern const AssetTable kAssetTable;

}  // namespace varnu::manifest
