// The table this build compiled in: whatever the front end holds, it must be whole and served.
#include <regex>

#include <gtest/gtest.h>

#include "brotli_stream.hpp"
#include "src/manifest/embedded_assets.hpp"

namespace varnu::manifest {
namespace {

TEST(ThisBuildsTable, EveryEntryDecodesAndTheEntryPageIsThere) {
  const auto assets = make_embedded_assets();
  const auto pairs = assets->iter();
  ASSERT_FALSE(pairs.empty());
  // Filled in table order, so the comparison with csp_hashes checks the order of the hashes as
  // well as their values.
  std::vector<std::string> script_hashes;
  for (const auto& [key, stored] : pairs) {
    const auto plain = assets->get(key);
    ASSERT_TRUE(plain.has_value()) << key;
    EXPECT_EQ(test::brotli_window_bits(stored), 22) << key;
    if (key.ends_with(".js") || key.ends_with(".mjs"))
      script_hashes.push_back(test::sha256_hash_source(*plain));
  }
  // Equality also means that the entry page adds no inline script or style of its own; one would
  // append a further hash here.
  EXPECT_EQ(assets->csp_hashes("/index.html"), script_hashes);
  ASSERT_TRUE(assets->get("/index.html").has_value());
}

TEST(ThisBuildsTable, EveryFileTheEntryPageLoadsIsInTheTable) {
  const auto assets = make_embedded_assets();
  const auto page = assets->get("/index.html");
  ASSERT_TRUE(page.has_value());
  const std::string html(page->begin(), page->end());
  // Captures a root-relative path up to the query or fragment: `href="/a.css?v=1"` gives `/a.css`.
  // URLs that start with a scheme do not match.
  const std::regex reference(R"re((?:src|href)="(/[^"?#]*))re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), reference);
       it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(assets->get((*it)[1].str()).has_value()) << (*it)[1].str();
  }
}

}  // namespace
}  // namespace varnu::manifest
