/*
 * Checks how a MIME type is chosen from an asset's path and its bytes. One table pairs paths with
 * recognisable or plain content, and a single loop compares each result. The rows show the order
 * of choice: an .svg name first, then known content, then the extension, then a fallback.
 */
#include "assets/mime_type.hpp"

#include <gtest/gtest.h>

namespace varnu::shell::assets {
namespace {

// Takes text up to its first zero byte when given a literal, which is why the TTF sample below,
// starting with 0x00, is written as a byte list.
std::vector<std::uint8_t> bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(MimeType, ContentFirstThenTheExtension) {
  const auto png = bytes("\x89PNG\r\n\x1A\n rest of the image");
  const auto woff = bytes("wOFF rest of the font");
  const auto woff2 = bytes("wOF2 rest of the font");
  const auto ttf = std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x80};
  const auto text = bytes("body { color: red }");
  struct Case {
    std::string_view path;
    // A reference, so the samples above must outlive the table.
    const std::vector<std::uint8_t>& content;
    std::string_view mime;
  };
  // The plain text sample matches no signature, which leaves the name to decide. A name without an
  // extension gives application/octet-stream, an unlisted extension text/html. A dot in a
  // directory or at the start of the name does not make an extension, and case matters: a.JS
  // misses the js entry.
  const Case cases[] = {
      // Recognised content wins over the name.
      {"assets/binary.png", png, "image/png"},
      {"assets/icon.dat", png, "image/png"},
      {"assets/font.woff", woff, "application/font-woff"},
      {"assets/font.woff2", woff2, "application/font-woff"},
      {"assets/font.ttf", ttf, "application/font-sfnt"},
      {"assets/font.js", woff2, "application/font-woff"},
      // An SVG path goes by its name whatever it holds.
      {"assets/font.svg", png, "image/svg+xml"},
      {"assets/font.svg", text, "image/svg+xml"},
      // The extension table.
      {"assets/index.css", text, "text/css"},
      {"a.less", text, "text/css"},
      {"a.sass", text, "text/css"},
      {"a.styl", text, "text/css"},
      {"a.csv", text, "text/csv"},
      {"index.html", text, "text/html"},
      {"favicon.ico", text, "image/vnd.microsoft.icon"},
      {"assets/index.js", text, "text/javascript"},
      {"a.mjs", text, "text/javascript"},
      {"a.json", text, "application/json"},
      {"a.jsonld", text, "application/ld+json"},
      {"a.mp4", text, "video/mp4"},
      {"a.bin", text, "application/octet-stream"},
      {"a.rtf", text, "application/rtf"},
      {"a.txt", text, "text/plain"},
      // No extension, and any other extension.
      {"LICENSE", text, "application/octet-stream"},
      {"assets.d/LICENSE", text, "application/octet-stream"},
      {".env", text, "application/octet-stream"},
      {"assets/font.eot", text, "text/html"},
      {"assets/font.woff2", text, "text/html"},
      {"a.JS", text, "text/html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mime_type(c.path, c.content), c.mime) << c.path;
  }
}

}  // namespace
}  // namespace varnu::shell::assets
