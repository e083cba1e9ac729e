#include "src/manifest/context.hpp"

#include <gtest/gtest.h>

#include "src/manifest/settings.hpp"

namespace varnu::manifest {
namespace {

TEST(AppContext, DescribesTheOneMainWindow) {
  const shell::AppContext context = build_app_context();
  ASSERT_EQ(context.windows.size(), 1u);
  const shell::WindowConfig& window = context.windows[0];
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.url, "index.html");
  EXPECT_EQ(window.title, "Varnu");
  EXPECT_EQ(window.width, 800.0);
  EXPECT_EQ(window.height, 600.0);
  EXPECT_TRUE(window.create && window.resizable && window.maximizable && window.minimizable &&
              window.closable && window.visible && window.focus && window.decorations &&
              window.shadow && window.drag_drop_enabled);
  EXPECT_FALSE(window.maximized || window.fullscreen || window.always_on_top ||
               window.transparent || window.incognito || window.devtools);
}

TEST(AppContext, NamesTheApplicationAndItsPackage) {
  const shell::AppContext context = build_app_context();
  EXPECT_EQ(context.product_name, "Varnu");
  EXPECT_EQ(context.version, "1.0.0");
  EXPECT_EQ(context.identifier, kIdentifier);
  EXPECT_TRUE(context.identifier.ends_with(".Varnu")) << context.identifier;
  EXPECT_EQ(context.package.name, "Varnu");
  EXPECT_EQ(context.package.version_text, "1.0.0");
  EXPECT_EQ(context.package.version.major, 1u);
  EXPECT_EQ(context.package.version.minor, 0u);
  EXPECT_EQ(context.package.version.patch, 0u);
  EXPECT_TRUE(context.package.version.pre.empty() && context.package.version.build.empty());
  EXPECT_EQ(context.package.short_name, "varnu");
  EXPECT_EQ(context.package.description,
            "Varnu is a mobile-first, AI-powered, resource-aware git client and more.");
  EXPECT_EQ(context.package.description.size(), 72u);
  EXPECT_NE(context.package.authors.find('@'), std::string::npos);
}

TEST(AppContext, SendsNoPolicyAndConfinesTheLocalFileScheme) {
  const shell::AppContext context = build_app_context();
  EXPECT_FALSE(context.content_security_policy.has_value());
  EXPECT_TRUE(context.asset_protocol_enabled);
  EXPECT_TRUE(context.plugin_settings.is_object() && context.plugin_settings.empty());
  EXPECT_NE(context.authority, nullptr);
  EXPECT_EQ(context.build.dev_url, "http://localhost:1420/");
  EXPECT_EQ(context.build.frontend_dist, "../dist");
  ASSERT_EQ(context.build.bundle_icons.size(), 11u);
  EXPECT_EQ(context.build.bundle_icons.front(), "icons/icon.ico");
  EXPECT_EQ(context.build.bundle_icons.back(), "icons/StoreLogo.png");
}

TEST(AppContext, TheWindowIconIsAnOpaqueGreyGradientWithAWordmarkBand) {
  const shell::Image icon = build_app_context().default_window_icon;
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  auto at = [&](int row, int column, int channel) {
    return icon.rgba[(row * 32 + column) * 4 + channel];
  };
  for (int row = 0; row < 32; ++row) {
    for (int column = 0; column < 32; ++column) EXPECT_EQ(at(row, column, 3), 255);
  }
  EXPECT_EQ(at(0, 0, 0), 251);
  EXPECT_EQ(at(31, 31, 0), 6);
  for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 23, 24, 25, 26, 27, 28, 29, 30, 31}) {
    const int grey = at(row, 0, 0);
    for (int column = 0; column < 32; ++column) {
      for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(at(row, column, channel), grey);
    }
    if (row > 0 && row != 23) {
      const int step = at(row - 1, 0, 0) - grey;
      EXPECT_TRUE(step >= 7 && step <= 9) << "row " << row << " step " << step;
    }
  }
  // The band right of the centre is reddish brown.
  EXPECT_GT(at(11, 20, 0), at(11, 20, 2));
}

TEST(ParseVersion, ReadsSemanticVersions) {
  auto full = parse_version("12.3.45-rc.1+build.7");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->major, 12u);
  EXPECT_EQ(full->minor, 3u);
  EXPECT_EQ(full->patch, 45u);
  EXPECT_EQ(full->pre, "rc.1");
  EXPECT_EQ(full->build, "build.7");
  for (const char* bad :
       {"", "1", "1.0", "1.0.0.0", "1..0", "a.b.c", "01.0.0", "1.0.x", "-1.0.0"}) {
    EXPECT_FALSE(parse_version(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace varnu::manifest
