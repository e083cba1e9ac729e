#include "origin/local_file.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "origin/app_origin.hpp"

namespace varnu::shell::origin {
namespace {

namespace fs = std::filesystem;

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::expected<std::string, std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    const auto high = i + 1 < text.size() ? hex_value(text[i + 1]) : std::nullopt;
    const auto low = i + 2 < text.size() ? hex_value(text[i + 2]) : std::nullopt;
    if (!high || !low) return std::unexpected("the path holds a malformed percent escape");
    out.push_back(static_cast<char>(*high * 16 + *low));
    i += 2;
  }
  if (out.find('\0') != std::string::npos) return std::unexpected("the path holds a NUL byte");
  return out;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool starts_with_bytes(const std::vector<std::uint8_t>& head, std::string_view magic) {
  return head.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), head.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

}  // namespace

std::expected<fs::path, std::string> resolve_local_file(std::string_view url,
                                                        const fs::path& data_dir) {
  if (!url.starts_with(kLocalFileOrigin)) return std::unexpected("not a local-file URL");
  std::string_view encoded = url.substr(kLocalFileOrigin.size());
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  auto decoded = percent_decode(encoded);
  if (!decoded) return std::unexpected(decoded.error());
  const fs::path requested(*decoded);
  if (!requested.is_absolute()) return std::unexpected("the path is not absolute");

  std::error_code error;
  const fs::path root = fs::canonical(data_dir, error);
  if (error) return std::unexpected("the application data folder does not exist");
  // canonical() follows every symbolic link, so a link inside a repository that points out of
  // the data folder resolves to its real target and is refused below.
  fs::path file = fs::canonical(requested, error);
  if (error) return std::unexpected("no such file");

  const fs::path relative = file.lexically_relative(root);
  if (relative.empty() || *relative.begin() == ".." || relative == ".") {
    return std::unexpected("the file is outside the application data folder");
  }
  if (*relative.begin() == ".ssh") return std::unexpected("the SSH key folder is never served");
  if (std::distance(relative.begin(), relative.end()) == 1 && relative.extension() == ".dat") {
    return std::unexpected("the store files are never served");
  }
  return file;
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
  auto file = resolve_local_file(url, data_dir);
  if (!file) return std::unexpected(file.error());
  std::error_code error;
  // Only regular files: a FIFO would block the main thread, a folder has no bytes.
  if (!fs::is_regular_file(*file, error)) return std::unexpected("not a regular file");
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::unexpected("the file cannot be read");
  LocalFile result;
  result.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected("the file cannot be read");
  result.mime_type = local_file_mime_type(*file, result.body);
  return result;
}

}  // namespace varnu::shell::origin
