/*
 * These tests check how a request URL becomes a file path and how that path becomes an asset key.
 * Each row of the table goes through request_path first, and the result, not the expected path, is
 * passed on to asset_key, so the two steps are tested as the chain they form. The expected path
 * and key are kept apart because the path stays close to what was asked for, while the key is put
 * in one common form.
 */
#include "assets/request_path.hpp"

#include <gtest/gtest.h>

namespace varnu::shell::assets {
namespace {

constexpr std::string_view kOrigin = "varnu://localhost/";

TEST(RequestPath, TurnsRequestUrlsIntoPathsAndKeys) {
  struct Case {
    std::string_view url;
    std::string_view path;
    std::string_view key;
  };
  // A query or fragment is cut, one trailing slash is dropped, and valid percent escapes are
  // decoded. Only the key then turns backslashes into slashes and drops empty and "." parts:
  // "./assets//x.css" stays as it is in the path but gives the key "/assets/x.css". A ".." part is
  // kept, not resolved.
  const Case cases[] = {
      {"varnu://localhost", "index.html", "/index.html"},
      {"varnu://localhost/", "index.html", "/index.html"},
      {"varnu://localhost/index.html", "index.html", "/index.html"},
      {"varnu://localhost/index.html/", "index.html", "/index.html"},
      {"varnu://localhost/?q=1", "index.html", "/index.html"},
      {"varnu://localhost/assets/x.woff2?t=1590207869815", "assets/x.woff2", "/assets/x.woff2"},
      {"varnu://localhost/assets/x.eot?t=1590207869815#iefix", "assets/x.eot", "/assets/x.eot"},
      {"varnu://localhost/assets/x.svg#remixicon", "assets/x.svg", "/assets/x.svg"},
      {"varnu://localhost/a#b?c", "a", "/a"},
      {"varnu://localhost/docs/read%20me.txt", "docs/read me.txt", "/docs/read me.txt"},
      {"varnu://localhost/caf%C3%A9", "café", "/café"},
      {"varnu://localhost/%2Fassets%2Fx.css", "/assets/x.css", "/assets/x.css"},
      {"varnu://localhost/bad%FFbyte",
       "bad\xEF\xBF\xBD"
       "byte",
       "/bad\xEF\xBF\xBD"
       "byte"},
      {"varnu://localhost/100%", "100%", "/100%"},
      {"varnu://localhost/%zz", "%zz", "/%zz"},
      {"varnu://localhost/\\assets\\x.css", "\\assets\\x.css", "/assets/x.css"},
      {"varnu://localhost/./assets//x.css", "./assets//x.css", "/assets/x.css"},
      {"varnu://localhost/assets/../index.html", "assets/../index.html", "/assets/../index.html"},
      {"varnu://localhost//", "", "/"},
      {"varnu://localhost/INDEX.HTML", "INDEX.HTML", "/INDEX.HTML"},
      // Not of the application origin: nothing of it names one of our files.
      {"https://example.com/assets/x.css", "index.html", "/index.html"},
      {"varnu://localhostile/assets/x.css", "index.html", "/index.html"},
  };
  for (const Case& c : cases) {
    const std::string path = request_path(c.url, kOrigin);
    EXPECT_EQ(path, c.path) << c.url;
    EXPECT_EQ(asset_key(path), c.key) << c.url;
  }
  // The origin may come without its trailing "/".
  EXPECT_EQ(request_path("varnu://localhost/assets/x.css", "varnu://localhost"), "assets/x.css");
}

}  // namespace
}  // namespace varnu::shell::assets
