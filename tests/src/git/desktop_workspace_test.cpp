// The workspace commands from the page of the real window, through the real bridge.

#include <gtest/gtest.h>

#include "src/manifest/settings.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "workspace_fixture.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

TEST(DesktopWorkspace, CloneListOpenWriteAndReadBack) {
  fs::path bare;
  DesktopApp app(varnu_binary(), [&](const test::HermeticHome& home) {
    bare = home.home() / "fixtures" / "node.git";
    fs::create_directories(bare.parent_path());
    test::make_bare_repository(bare, {{"package.json", "{}\n"}, {"astro.config.mjs", "x\n"}});
    fs::create_directories(home.data_home() / std::string(manifest::kIdentifier));
  });
  const std::string url = "file://" + bare.string();

  const Outcome cloned = app.invoke("git_clone", {{"repoUrl", url}});
  ASSERT_TRUE(cloned.ok) << cloned.value;
  EXPECT_EQ(cloned.value, url);

  const Outcome listed = app.invoke("get_list_repositories");
  ASSERT_TRUE(listed.ok) << listed.value;
  ASSERT_EQ(listed.value.size(), 1u) << listed.value;
  EXPECT_EQ(listed.value[0].at("runner"), 0);
  const std::string path = listed.value[0].at("path");

  const Outcome opened = app.invoke("open_folder", {{"folderPath", path + "/"}});
  ASSERT_TRUE(opened.ok) << opened.value;
  EXPECT_NE(opened.value.get<std::string>().find(
                R"({"name":"package.json","kind":"file","path":")" + path + "/package.json\"}"),
            std::string::npos)
      << opened.value;

  const std::string file = path + "/package.json";
  const Outcome written =
      app.invoke("write_file", {{"filePath", file}, {"content", "{\"v\":2}\n"}});
  EXPECT_EQ(written.value, "OK");
  const Outcome read = app.invoke("get_file_content", {{"filePath", file}});
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.value, "{\"v\":2}\n");

  const Outcome refused = app.invoke(
      "get_file_content",
      {{"filePath",
        (app.home().data_home() / std::string(manifest::kIdentifier) / ".setting.dat").string()}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value, "UnsupportedFileType");
}

}  // namespace
}  // namespace varnu::desktop
