// The shell's request server over the generated table and its provider, as the web view uses it.
#include <gtest/gtest.h>

#include "sample_table.hpp"
#include "src/manifest/embedded_assets.hpp"
#include "varnu/shell/asset_server.hpp"

namespace varnu::manifest {
namespace {

// Ends in a slash, yet the first case below leaves it out and must still reach the entry page.
constexpr std::string_view kOrigin = "varnu://localhost/";

TEST(ServingTheSampleTable, RequestsGetTheirFileWithItsType) {
  struct Case {
    std::string_view url;
    std::string_view key;
    std::string_view mime;
  };
  // The rows cover the ways a URL becomes a key: an empty path means the entry page, a query or
  // fragment is dropped, and percent escapes are decoded, so `read%20me.txt` finds "read me.txt".
  // `/about` finds "/about.html", `/docs/` finds the index page of that folder, and `/settings`,
  // which matches no file, ends at the entry page.
  const Case cases[] = {
      {"varnu://localhost", "/index.html", "text/html"},
      {"varnu://localhost/", "/index.html", "text/html"},
      {"varnu://localhost/index.html", "/index.html", "text/html"},
      {"varnu://localhost/assets/index-Sm4pLe01.js", "/assets/index-Sm4pLe01.js",
       "text/javascript"},
      {"varnu://localhost/assets/index-Sm4pLe02.css", "/assets/index-Sm4pLe02.css", "text/css"},
      {"varnu://localhost/assets/remixicon-Sm4pLe04.woff2?t=1590207869815",
       "/assets/remixicon-Sm4pLe04.woff2", "application/font-woff"},
      {"varnu://localhost/assets/binary-Sm4pLe03.png#icon", "/assets/binary-Sm4pLe03.png",
       "image/png"},
      {"varnu://localhost/about", "/about.html", "text/html"},
      {"varnu://localhost/docs/", "/docs/index.html", "text/html"},
      {"varnu://localhost/docs/read%20me.txt", "/docs/read me.txt", "text/plain"},
      {"varnu://localhost/docs/caf%C3%A9.txt", "/docs/café.txt", "text/plain"},
      {"varnu://localhost/empty.txt", "/empty.txt", "text/plain"},
      {"varnu://localhost/settings", "/index.html", "text/html"},
  };
  const auto assets = make_embedded_assets(kSampleAssetTable);
  const auto files = test::read_sample_dist();
  for (const Case& c : cases) {
    const auto response = shell::serve_asset(*assets, c.url, kOrigin);
    ASSERT_TRUE(response.has_value()) << c.url;
    // The expected body comes from disk, not from the table, so an error in the stored data cannot
    // hide itself.
    EXPECT_EQ(response->body, files.at(std::string(c.key))) << c.url;
    EXPECT_EQ(response->mime_type, c.mime) << c.url;
  }
}

// A stream that does not decode is a missing file: the request ends at the entry page.
TEST(ServingTheSampleTable, ADamagedFileFallsBackToTheEntryPage) {
  // Without its first byte the stream has lost its header and no longer decodes. The key is still
  // in the table, so this differs from asking for an unknown file.
  const AssetEntry entries[] = {
      {"/app.js", test::sample_stream("/index.html").subspan(1)},
      {"/index.html", test::sample_stream("/index.html")},
  };
  const AssetTable table{entries, {}, {}};
  const auto assets = make_embedded_assets(table);
  const auto response = shell::serve_asset(*assets, "varnu://localhost/app.js", kOrigin);
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->body, test::read_sample_dist().at("/index.html"));
  // The type follows the file that is served, not the ".js" in the URL.
  EXPECT_EQ(response->mime_type, "text/html");
}

TEST(ServingTheSampleTable, ADamagedEntryPageFailsTheRequest) {
  // Eight bytes are a cut-off stream, so the page that other requests fall back to is itself
  // unreadable.
  const AssetEntry entries[] = {{"/index.html", test::sample_stream("/index.html").first(8)}};
  const AssetTable table{entries, {}, {}};
  const auto assets = make_embedded_assets(table);
  EXPECT_FALSE(shell::serve_asset(*assets, "varnu://localhost/", kOrigin).has_value());
  // The request above asks for the entry page directly; this one arrives there by fallback.
  // Neither has anything left to serve.
  EXPECT_FALSE(shell::serve_asset(*assets, "varnu://localhost/settings", kOrigin).has_value());
}

}  // namespace
}  // namespace varnu::manifest
