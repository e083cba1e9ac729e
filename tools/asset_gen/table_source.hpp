#pragma once
// Writes the C++ source of a front-end table.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace varnu::asset_gen {

struct TableEntry {
  std::string key;
  std::vector<std::uint8_t> stored;
};

struct PageSources {
  std::string page_key;
  std::vector<std::string> sources;
};

struct Table {
  std::vector<TableEntry> entries;  // sorted by key
  std::vector<std::string> global_hashes;
  std::vector<PageSources> page_hashes;  // sorted by page key
};

// Defines `varnu::manifest::<name>` (an AssetTable) with every byte in read-only data.
void write_table_source(std::ostream& out, const Table& table, const std::string& name);

}  // namespace varnu::asset_gen
