/*
 * Checks the asset provider against two independent sources: the sample folder read from disk and
 * a separate brotli decoder. The first tests run over the generated sample table and cover
 * content, iteration, key matching and script hashes. The last builds a small table by hand from
 * one valid stream and damaged variants of it, because a generated table holds only streams that
 * decode.
 */
#include "src/manifest/embedded_assets.hpp"

#include <gtest/gtest.h>

#include "brotli_stream.hpp"
#include "sample_table.hpp"

namespace varnu::manifest {
namespace {

using test::read_sample_dist;
using test::sample_stream;

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(EmbeddedAssets, GetGivesEveryFileOfTheFolderByteForByte) {
  const auto assets = make_embedded_assets(kSampleAssetTable);
  const auto files = read_sample_dist();
  // Keeps the test from passing on an empty folder, where the loop below would check nothing.
  ASSERT_GE(files.size(), 10u);
  for (const auto& [key, bytes] : files) {
    const auto plain = assets->get(key);
    ASSERT_TRUE(plain.has_value()) << key;
    EXPECT_EQ(*plain, bytes) << key;
  }
}

TEST(EmbeddedAssets, IterGivesEveryKeyOnceWithItsStoredStreamInPlace) {
  const auto assets = make_embedded_assets(kSampleAssetTable);
  const auto files = read_sample_dist();
  const auto pairs = assets->iter();
  // Must hold before the loop, which advances `file` in step with `pairs` and would otherwise run
  // past the end of the map.
  ASSERT_EQ(pairs.size(), files.size());
  auto file = files.begin();  // both in byte order of the keys
  for (std::size_t i = 0; i < pairs.size(); ++i, ++file) {
    const auto& [key, stored] = pairs[i];
    // The map's keys are sorted and unique, so equality at each position proves the order and
    // rules out duplicates.
    EXPECT_EQ(key, file->first);
    // A reference into the table, not a copy.
    EXPECT_EQ(stored.data(), kSampleAssetTable.entries[i].stored.data()) << key;
    EXPECT_EQ(stored.size(), kSampleAssetTable.entries[i].stored.size()) << key;
    EXPECT_EQ(test::brotli_window_bits(stored), 22) << key;
    EXPECT_EQ(test::brotli_decode(stored), file->second) << key;
  }
  // Text shrinks; the random font body does not grow by more than brotli's framing.
  EXPECT_LT(sample_stream("/assets/index-Sm4pLe01.js").size(),
            files.at("/assets/index-Sm4pLe01.js").size() / 10);
  EXPECT_LE(sample_stream("/assets/remixicon-Sm4pLe04.woff2").size(),
            files.at("/assets/remixicon-Sm4pLe04.woff2").size() + 16);
}

TEST(EmbeddedAssets, KeysMatchExactlyOrNotAtAll) {
  const auto assets = make_embedded_assets(kSampleAssetTable);
  // Lookup does no case folding, slash repair, trimming or accent removal. Even "/" finds nothing
  // here; turning it into the entry page is the work of shell::serve_asset.
  for (const std::string_view key :
       {"/INDEX.HTML", "index.html", "/index.html/", "//index.html", "/assets", "/assets/", "", "/",
        "/index.htm", "/index.html ", "/docs/cafe.txt"}) {
    EXPECT_FALSE(assets->get(key).has_value()) << '"' << key << '"';
  }
  EXPECT_TRUE(assets->get("/docs/café.txt").has_value());
}

TEST(EmbeddedAssets, CspHashesGiveTheScriptHashThenThePageOwnSources) {
  const auto assets = make_embedded_assets(kSampleAssetTable);
  const std::string bundle = "'sha256-pH+qEU7DLoAuIwytTft15XR01Tp1P0XpIlcVDFo0NzA='";
  // 8 characters for the opening quote and "sha256-", 44 for the Base64 of 32 bytes, 1 for the
  // closing quote.
  ASSERT_EQ(bundle.size(), 53u);
  EXPECT_EQ(assets->csp_hashes("/index.html"), std::vector<std::string>{bundle});
  // Script hashes belong to the whole table, so a page that is not in it still gets them.
  EXPECT_EQ(assets->csp_hashes("/nowhere.html"), std::vector<std::string>{bundle});
  // The inline style and the inline module script, in document order; neither the commented-out
  // script nor the one that loads a file.
  EXPECT_EQ(
      assets->csp_hashes("/about.html"),
      (std::vector<std::string>{bundle, "'sha256-0TMpfEj2LkWOv+XBgRIFgi7ZYdgNphhx8X0e9e+57GI='",
                                "'sha256-miLc06+o2bvaELd+n6i9CDTfD/PjJjH8dqZN4XVA+d0='"}));
}

TEST(EmbeddedAssets, DamagedStreamsGiveNone) {
  const auto good = sample_stream("/assets/index-Sm4pLe01.js");
  std::vector<std::uint8_t> flipped(good.begin(), good.end());
  // Only the second quarter changes, so the stream's header stays intact and the damage has to be
  // noticed further in.
  for (std::size_t i = flipped.size() / 4; i < flipped.size() / 2; ++i) flipped[i] ^= 0x5A;
  const std::vector<std::uint8_t> cut(good.begin(),
                                      good.begin() + static_cast<long>(good.size() / 2));
  std::vector<std::uint8_t> trailing(good.begin(), good.end());
  // The stream before this byte is complete, so a decoder that stops at the end of the stream
  // without checking for leftover input would accept it.
  trailing.push_back(0);
  const std::vector<std::uint8_t> text = bytes_of("plain text, never compressed");

  const AssetEntry entries[] = {{"/cut.js", cut},   {"/empty.js", {}},  {"/flipped.js", flipped},
                                {"/good.js", good}, {"/text.js", text}, {"/trailing.js", trailing}};
  const AssetTable table{entries, {}, {}};
  const auto assets = make_embedded_assets(table);
  for (const std::string_view key :
       {"/cut.js", "/empty.js", "/flipped.js", "/text.js", "/trailing.js"}) {
    EXPECT_FALSE(assets->get(key).has_value()) << key;
  }
  // Damage is confined to its own entry: the neighbours of a broken stream still decode.
  EXPECT_TRUE(assets->get("/good.js").has_value());
}

}  // namespace
}  // namespace varnu::manifest
