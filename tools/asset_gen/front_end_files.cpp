/*
 * Walks a built front-end folder, turns each file's relative path into a key, loads its bytes and
 * sorts the result. The first failure ends the walk and becomes the error text, so a caller never
 * receives a partial list.
 */
#include "front_end_files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace varnu::asset_gen {
namespace {

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot open " + path.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected("cannot read " + path.string());
  return bytes;
}

std::string key_of(const std::filesystem::path& relative) {
  std::string key;
  for (const auto& component : relative) {
    key += '/';
    key += component.string();
  }
  return key;
}

}  // namespace

std::expected<std::vector<FrontEndFile>, std::string> read_front_end(
    const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    return std::unexpected("not a folder: " + folder.string());
  }
  std::vector<FrontEndFile> files;
  std::filesystem::recursive_directory_iterator it(
      folder, std::filesystem::directory_options::follow_directory_symlink, error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // The iterator descends by itself, also into linked folders.
    if (it->is_directory()) continue;
    if (!it->is_regular_file())
      return std::unexpected("not a regular file: " + it->path().string());
    auto bytes = read_file(it->path());
    if (!bytes) return std::unexpected(bytes.error());
    files.push_back({key_of(it->path().lexically_relative(folder)), std::move(*bytes)});
  }
  // A failed step also ends the loop, so this tells an error from a finished walk.
  if (error) return std::unexpected("cannot list " + folder.string() + ": " + error.message());
  // Directory order is unspecified; sorting gives the same folder the same list each time.
  std::ranges::sort(files, {}, &FrontEndFile::key);
  return files;
}

}  // namespace varnu::asset_gen
