/*
 * The tests drive serve_asset with a small in-memory provider and compare the body, the MIME type
 * and the exact log lines of each answer. A URL is turned into a key, looked up in the provider,
 * and on a miss tried under further names, each of which leaves a debug line. The capture object
 * routes the log through a process-wide sink, so it has to be created before the call under test
 * and only one can be active at a time.
 */
#include "varnu/shell/asset_server.hpp"

#include <map>

#include <gtest/gtest.h>

#include "varnu/log/log.hpp"

namespace varnu::shell {
namespace {

// Plain files under their keys; the compressed table has its own tests.
class FileMap final : public AssetProvider {
 public:
  explicit FileMap(std::map<std::string, std::string, std::less<>> files)
      : files_(std::move(files)) {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    // The map's transparent std::less<> allows a lookup by string_view without building a
    // std::string for each request.
    const auto it = files_.find(key);
    if (it == files_.end()) return std::nullopt;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
  }
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iter() const override {
    return {};
  }
  std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

// The sink keeps a pointer to this object, so the destructor has to take the sink away before the
// lines are gone. A second capture alive at the same time would take over the sink from the first.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    log::set_sink([this](const log::Record& r) {
      // Level, target and message are joined with bars so that a test compares one string, such as
      // "4|varnu_shell::assets|Asset `about` not found; fallback to about.html".
      lines.push_back(fmt::format("{}|{}|{}", static_cast<int>(r.level), r.target, r.message));
    });
  }
  ~LogCapture() { log::set_sink(nullptr); }
};

constexpr std::string_view kOrigin = "varnu://localhost/";
const std::string kPage = "<!doctype html><html><head><title>Varnu</title></head></html>";

const FileMap& files() {
  // The map is built on the first call and shared by the tests, which only read it. The "/.."
  // entry proves that a dot-dot key is looked up as plain text.
  static const FileMap map({{"/index.html", kPage},
                            {"/assets/index.js", "export {};"},
                            {"/about.html", "<p>about</p>"},
                            {"/guide/index.html", "<p>guide</p>"},
                            {"/..", "dot dot"}});
  return map;
}

std::string body_of(const AssetResponse& response) {
  return {response.body.begin(), response.body.end()};
}

TEST(ServeAsset, TriesThePathThenAsPageThenAsFolderThenTheEntryPage) {
  struct Case {
    std::string_view url;
    std::string_view body;
    // Only the message text is listed here; the loop below puts the level and target in front of
    // it. An empty list means that the first lookup must succeed without logging.
    std::vector<std::string> debug_lines;
  };
  // For "settings" the order is settings, settings.html, settings/index.html and last index.html,
  // so three misses are logged. In the last row "./../" loses its trailing slash, and the key
  // drops the "." part, which leaves "/..".
  const Case cases[] = {
      {"varnu://localhost/assets/index.js", "export {};", {}},
      {"varnu://localhost/about",
       "<p>about</p>",
       {"Asset `about` not found; fallback to about.html"}},
      {"varnu://localhost/guide",
       "<p>guide</p>",
       {"Asset `guide` not found; fallback to guide.html",
        "Asset `guide` not found; fallback to guide/index.html"}},
      {"varnu://localhost/settings",
       kPage,
       {"Asset `settings` not found; fallback to settings.html",
        "Asset `settings` not found; fallback to settings/index.html",
        "Asset `settings` not found; fallback to index.html"}},
      {"varnu://localhost/INDEX.HTML",
       kPage,
       {"Asset `INDEX.HTML` not found; fallback to INDEX.HTML.html",
        "Asset `INDEX.HTML` not found; fallback to INDEX.HTML/index.html",
        "Asset `INDEX.HTML` not found; fallback to index.html"}},
      {"varnu://localhost/./../", "dot dot", {}},  // ".." is a key like any other
  };
  for (const Case& c : cases) {
    // A new capture for each row starts with no lines, so messages of an earlier row cannot count
    // for this one.
    LogCapture log;
    const auto response = serve_asset(files(), c.url, kOrigin);
    ASSERT_TRUE(response.has_value()) << c.url;
    EXPECT_EQ(body_of(*response), c.body) << c.url;
    std::vector<std::string> expected;
    expected.reserve(c.debug_lines.size());
    for (const auto& line : c.debug_lines) expected.push_back("4|varnu_shell::assets|" + line);
    EXPECT_EQ(log.lines, expected) << c.url;
  }
}

TEST(ServeAsset, PagesGoOutAsStoredWithTheirType) {
  for (const std::string_view url : {"varnu://localhost", "varnu://localhost/",
                                     "varnu://localhost/index.html", "varnu://localhost/?x#y"}) {
    const auto response = serve_asset(files(), url, kOrigin);
    ASSERT_TRUE(response.has_value()) << url;
    EXPECT_EQ(body_of(*response), kPage) << url;
    EXPECT_EQ(response->mime_type, "text/html") << url;
  }
  // The type follows the file that answered, not the name that was asked for.
  const auto fallback = serve_asset(files(), "varnu://localhost/settings", kOrigin);
  ASSERT_TRUE(fallback.has_value());
  EXPECT_EQ(fallback->mime_type, "text/html");
  const auto script = serve_asset(files(), "varnu://localhost/assets/index.js?v=2", kOrigin);
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(script->mime_type, "text/javascript");
}

TEST(ServeAsset, NoEntryPageMeansNoResponseAndAnError) {
  const FileMap empty({});
  // With no files at all, the three fallbacks are logged first and the error, at level 1, comes as
  // the fourth line, which is index 3.
  LogCapture log;
  EXPECT_FALSE(serve_asset(empty, "varnu://localhost/settings", kOrigin).has_value());
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_TRUE(log.lines[3].starts_with("1|varnu_shell::assets|")) << log.lines[3];
}

}  // namespace
}  // namespace varnu::shell
