#include "origin/local_file.hpp"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "origin/app_origin.hpp"
#include "varnu/shell/confined_files.hpp"
#include "varnu/shell/read_all.hpp"
#include "varnu/text/percent.hpp"

namespace varnu::shell::origin {
namespace {

namespace fs = std::filesystem;
namespace files = varnu::shell::files;

std::expected<std::string, std::string> decode_path(std::string_view encoded) {
  auto out = text::percent_decode_refusing_malformed(encoded);
  if (!out) return std::unexpected("the path holds a malformed percent escape");
  if (out->find('\0') != std::string::npos) return std::unexpected("the path holds a NUL byte");
  return std::move(*out);
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The stores directly in the data folder, in any letter case, with what a save may leave beside
// them: a temporary file of this version, or of an older one (named after the store).
bool is_store_file(std::string_view name) {
  const std::string folded = lower(std::string(name));
  return folded.ends_with(".dat") || folded.find(".dat.") != std::string::npos ||
         files::is_temporary_name(name);
}

bool starts_with_bytes(const std::vector<std::uint8_t>& head, std::string_view magic) {
  return head.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), head.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

}  // namespace

std::expected<LocalFilePlace, std::string> resolve_local_file(std::string_view url,
                                                              const fs::path& data_dir) {
  if (!url.starts_with(kLocalFileOrigin)) return std::unexpected("not a local-file URL");
  std::string_view encoded = url.substr(kLocalFileOrigin.size());
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  auto decoded = decode_path(encoded);
  if (!decoded) return std::unexpected(decoded.error());
  if (!decoded->starts_with('/')) return std::unexpected("the path is not absolute");

  auto root = files::real_path(data_dir.native());
  if (!root) return std::unexpected("the application data folder does not exist");
  // Every symbolic link is followed here, so a link inside a repository that points out of the
  // data folder resolves to its real target and is refused below; the file is then opened
  // beneath the data folder with no link on the way, so nothing swapped in meanwhile can lead
  // outside.
  auto file = files::real_path(*decoded);
  if (!file) return std::unexpected("no such file");
  const auto relative = files::below(*root, *file);
  if (!relative) return std::unexpected("the file is outside the application data folder");
  const std::size_t slash = relative->find('/');
  const std::string_view first = relative->substr(0, slash);
  if (first == ".ssh") return std::unexpected("the SSH key folder is never served");
  if (slash == std::string_view::npos && is_store_file(first)) {
    return std::unexpected("the store files are never served");
  }
  return LocalFilePlace{std::move(*root), std::string(*relative)};
}

std::string local_file_mime_type(const fs::path& file, const std::vector<std::uint8_t>& head) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kByExtension{{
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/vnd.microsoft.icon"},
      {".bmp", "image/bmp"},
      {".avif", "image/avif"},
      {".tif", "image/tiff"},
      {".tiff", "image/tiff"},
  }};
  const std::string extension = lower(file.extension().string());
  for (const auto& [ext, type] : kByExtension) {
    if (extension == ext) return std::string(type);
  }
  if (starts_with_bytes(head, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts_with_bytes(head, "\xff\xd8\xff")) return "image/jpeg";
  if (starts_with_bytes(head, "GIF87a") || starts_with_bytes(head, "GIF89a")) return "image/gif";
  return "application/octet-stream";
}

std::expected<LocalFile, std::string> read_local_file(std::string_view url,
                                                      const fs::path& data_dir) {
  auto place = resolve_local_file(url, data_dir);
  if (!place) return std::unexpected(place.error());
  auto root = files::open_root(place->root);
  if (!root) return std::unexpected("the application data folder does not exist");
  auto fd = files::open_beneath(root->get(), place->relative, O_RDONLY | O_NONBLOCK);
  if (!fd) return std::unexpected("the file cannot be read");
  // Only regular files: a FIFO would block the main thread, a folder has no bytes.
  auto bytes = read_all(fd->get());
  if (!bytes && bytes.error() == EINVAL) return std::unexpected("not a regular file");
  if (!bytes) return std::unexpected("the file cannot be read");
  LocalFile result;
  result.body.assign(bytes->begin(), bytes->end());
  result.mime_type = local_file_mime_type(place->relative, result.body);
  return result;
}

}  // namespace varnu::shell::origin
