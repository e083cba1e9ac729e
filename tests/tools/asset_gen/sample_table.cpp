/*
 * Loads the sample folder into a map keyed like the generated table, and looks up single stored
 * streams in that table by a linear scan.
 */
#include "sample_table.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace varnu::test {

std::map<std::string, std::vector<std::uint8_t>> read_sample_dist() {
  const std::filesystem::path root = VARNU_SAMPLE_DIST;
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The file docs/a.txt gets the key "/docs/a.txt".
    files["/" + entry.path().lexically_relative(root).generic_string()] = {
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

std::span<const std::uint8_t> sample_stream(std::string_view key) {
  for (const auto& entry : manifest::kSampleAssetTable.entries) {
    if (entry.key == key) return entry.stored;
  }
  // Marks the test as failed without stopping it, so the caller goes on with an empty span.
  ADD_FAILURE() << "no sample entry " << key;
  return {};
}

}  // namespace varnu::test
