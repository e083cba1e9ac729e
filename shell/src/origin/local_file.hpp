#pragma once
// The local-file scheme: "asset://localhost/<percent-encoded absolute path>" serves a file of the
// application data folder to the page (images of the workspace's repositories). The path is
// resolved with every symbolic link followed and must end up inside the data folder, then opened
// beneath it with no link on the way; the SSH key folder and the store files beside it (and
// what a save may leave next to them) are never served, whatever the page asks.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varnu::shell::origin {

// The confined file an asset URL names: the data folder's real path and the file's path below
// it, or the refusal.
struct LocalFilePlace {
  std::string root;
  std::string relative;
};
std::expected<LocalFilePlace, std::string> resolve_local_file(
    std::string_view url, const std::filesystem::path& data_dir);

// Image types by extension, then by content; anything else is "application/octet-stream".
std::string local_file_mime_type(const std::filesystem::path& file,
                                 const std::vector<std::uint8_t>& head);

struct LocalFile {
  std::vector<std::uint8_t> body;
  std::string mime_type;
};

std::expected<LocalFile, std::string> read_local_file(std::string_view url,
                                                      const std::filesystem::path& data_dir);

}  // namespace varnu::shell::origin
