/*
 * Picks a MIME type in two stages: the first bytes of the content are compared with a table of
 * signatures, and when none fits, the text after the last dot of the file name is looked up in a
 * second table. Both tables are scanned from the top and the first match wins. The returned views
 * point at string literals, so they stay valid after the path and content are gone.
 */
#include "assets/mime_type.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace varnu::shell::assets {
namespace {

// Shorter signatures leave the rest of `magic` zero, and `length` says how many bytes count. Zeros
// cannot mark the end, since the sfnt signature contains some itself.
struct Signature {
  std::array<std::uint8_t, 8> magic;
  std::size_t length;
  std::string_view mime;
};

constexpr std::array kSignatures{
    Signature{{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 8, "image/png"},
    Signature{{'w', 'O', 'F', 'F'}, 4, "application/font-woff"},
    Signature{{'w', 'O', 'F', '2'}, 4, "application/font-woff"},
    Signature{{0x00, 0x01, 0x00, 0x00, 0x00}, 5, "application/font-sfnt"},
};

struct ExtensionType {
  std::string_view extension;
  std::string_view mime;
};

constexpr std::array kExtensionTypes{
    ExtensionType{"css", "text/css"},
    ExtensionType{"less", "text/css"},
    ExtensionType{"sass", "text/css"},
    ExtensionType{"styl", "text/css"},
    ExtensionType{"csv", "text/csv"},
    ExtensionType{"html", "text/html"},
    ExtensionType{"ico", "image/vnd.microsoft.icon"},
    ExtensionType{"js", "text/javascript"},
    ExtensionType{"mjs", "text/javascript"},
    ExtensionType{"json", "application/json"},
    ExtensionType{"jsonld", "application/ld+json"},
    ExtensionType{"mp4", "video/mp4"},
    ExtensionType{"bin", "application/octet-stream"},
    ExtensionType{"rtf", "application/rtf"},
    ExtensionType{"svg", "image/svg+xml"},
    ExtensionType{"txt", "text/plain"},
};

constexpr std::string_view kNoExtension = "application/octet-stream";
constexpr std::string_view kOtherExtension = "text/html";

std::optional<std::string_view> sniff(std::span<const std::uint8_t> content) {
  for (const Signature& signature : kSignatures) {
    // The size test comes first so that the comparison never reads past short content; empty
    // content matches nothing.
    if (content.size() >= signature.length &&
        std::equal(signature.magic.begin(), signature.magic.begin() + signature.length,
                   content.begin())) {
      return signature.mime;
    }
  }
  return std::nullopt;
}

// The text after the last "." of the file name; none for a name without one, or whose only "."
// starts it (".env").
std::optional<std::string_view> extension(std::string_view path) {
  // Cutting the folders off first keeps their dots out of it: "v1.2/readme" has no extension.
  const std::size_t name_start = path.find_last_of("/\\");
  const std::string_view name =
      name_start == std::string_view::npos ? path : path.substr(name_start + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  // A name ending in "." yields an empty extension, not none, so "notes." gets kOtherExtension.
  return name.substr(dot + 1);
}

std::string_view by_extension(std::string_view path) {
  const auto ext = extension(path);
  if (!ext) return kNoExtension;
  for (const ExtensionType& type : kExtensionTypes) {
    if (type.extension == *ext) return type.mime;
  }
  return kOtherExtension;
}

}  // namespace

std::string_view mime_type(std::string_view path, std::span<const std::uint8_t> content) {
  if (path.ends_with(".svg")) return by_extension(path);
  if (const auto sniffed = sniff(content)) return *sniffed;
  return by_extension(path);
}

}  // namespace varnu::shell::assets
