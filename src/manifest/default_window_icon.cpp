/*
 * Draws the window icon at compile time and hands out a view of the finished pixels, which last as
 * long as the program. The colour of each pixel follows from its row and column alone. Layers are
 * tested from the top down: lit glyph pixel, band, the block to its left, and the gradient behind
 * them.
 */
#include <array>

#include "src/manifest/context.hpp"

namespace varnu::manifest {
namespace {

constexpr std::size_t kSize = 32;

// 3 x 5 glyphs of "VARNU", one string per row, '#' for a lit pixel.
constexpr std::array<std::array<const char*, 5>, 5> kGlyphs{{
    {"#.#", "#.#", "#.#", "#.#", ".#."},  // V
    {".#.", "#.#", "###", "#.#", "#.#"},  // A
    {"##.", "#.#", "##.", "#.#", "#.#"},  // R
    {"#.#", "###", "###", "#.#", "#.#"},  // N
    {"#.#", "#.#", "#.#", "#.#", "###"},  // U
}};
// The right and bottom bounds are inclusive. The five glyphs cover columns 11 to 29 and rows 13 to
// 17, so the band leaves one column free on either side.
constexpr int kBandTop = 11, kBandBottom = 20, kBandLeft = 10, kBandRight = 30;
constexpr int kBlockLeft = 2, kBlockRight = 8;
constexpr int kGlyphTop = 13, kFirstGlyphLeft = 11, kGlyphAdvance = 4;

// Adding 15 before the division rounds to the nearest step: row 1 gives 260 / 31 = 8, hence 243.
constexpr std::uint8_t gradient(int row) {
  // 251 at the top row down to 6 at the bottom, 7 to 9 per row.
  return static_cast<std::uint8_t>(251 - (row * 245 + 15) / 31);
}

constexpr bool glyph_pixel(int row, int column) {
  const int glyph_row = row - kGlyphTop;
  if (glyph_row < 0 || glyph_row >= 5) return false;
  const int offset = column - kFirstGlyphLeft;
  // Every fourth column is the gap between glyphs: column 14 has offset 3 and stays dark, column
  // 15 has offset 4 and starts the second glyph.
  if (offset < 0 || offset % kGlyphAdvance == 3) return false;
  const int glyph = offset / kGlyphAdvance;
  if (glyph >= 5) return false;
  return kGlyphs[glyph][glyph_row][offset % kGlyphAdvance] == '#';
}

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb pixel(int row, int column) {
  const std::uint8_t grey = gradient(row);
  const bool in_band_rows = row >= kBandTop && row <= kBandBottom;
  if (in_band_rows && column >= kBandLeft && column <= kBandRight) {
    if (glyph_pixel(row, column)) return {240, 228, 214};
    return {92, 38, 28};
  }
  if (in_band_rows && column >= kBlockLeft && column <= kBlockRight) {
    // Averages the row's grey with 160, which flattens the gradient: row 11 goes from 164 to 162,
    // row 20 from 93 to 126.
    const auto faded = static_cast<std::uint8_t>((grey + 160) / 2);
    return {faded, faded, faded};
  }
  return {grey, grey, grey};
}

constexpr std::array<std::uint8_t, kSize * kSize * 4> make_icon() {
  std::array<std::uint8_t, kSize * kSize * 4> rgba{};
  for (std::size_t row = 0; row < kSize; ++row) {
    for (std::size_t column = 0; column < kSize; ++column) {
      const Rgb c = pixel(static_cast<int>(row), static_cast<int>(column));
      const std::size_t at = (row * kSize + column) * 4;
      rgba[at] = c.r;
      rgba[at + 1] = c.g;
      rgba[at + 2] = c.b;
      rgba[at + 3] = 255;
    }
  }
  return rgba;
}

constexpr auto kIcon = make_icon();

}  // namespace

std::span<const std::uint8_t> default_window_icon_pixels() {
  return kIcon;
}

}  // namespace varnu::manifest
