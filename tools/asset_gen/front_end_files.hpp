#pragma once
// The files of a built front-end folder, as the table holds them.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace varnu::asset_gen {

struct FrontEndFile {
  std::string key;  // "/" and the path relative to the folder, components joined by "/"
  std::vector<std::uint8_t> bytes;
};

// Every regular file below `folder`, sorted by key byte by byte; an error text when the folder
// cannot be read or holds something that is neither a folder nor a regular file.
std::expected<std::vector<FrontEndFile>, std::string> read_front_end(
    const std::filesystem::path& folder);

}  // namespace varnu::asset_gen
