#pragma once
// The table generated from tests/fixtures/sample-dist, and that folder read straight from disk.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/manifest/asset_table.hpp"

namespace varnu::manifest {
extern const AssetTable kSampleAssetTable;
}

namespace varnu::test {

// Key ("/" + relative path) → the file's bytes, for every file of the sample folder.
std::map<std::string, std::vector<std::uint8_t>> read_sample_dist();

// The stored stream of `key` in the sample table; fails the test when missing.
std::span<const std::uint8_t> sample_stream(std::string_view key);

}  // namespace varnu::test
