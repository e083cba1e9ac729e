// The generator as the build runs it: a folder it cannot turn into a working table stops the
// build and leaves no output behind.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "varnu/test/temp_dir.hpp"

namespace varnu::test {
namespace {

int run_generator(const std::filesystem::path& folder, const std::filesystem::path& output) {
  const std::string command = std::string(VARNU_ASSET_GEN) + " '" + folder.string() + "' '" +
                              output.string() + "' kTable 2>/dev/null";
  return std::system(command.c_str());
}

TEST(AssetGenerator, RefusesAFolderWithoutAnEntryPage) {
  TempDir temp;
  std::filesystem::create_directories(temp / "dist/assets");
  std::ofstream(temp / "dist/assets/index.js") << "export {};";
  EXPECT_NE(run_generator(temp / "dist", temp / "table.cpp"), 0);
  EXPECT_NE(run_generator(temp / "missing", temp / "table.cpp"), 0);
  EXPECT_FALSE(std::filesystem::exists(temp / "table.cpp"));
  EXPECT_FALSE(std::filesystem::exists(temp / "table.cpp.partial"));

  std::ofstream(temp / "dist/index.html") << "<!doctype html>";
  EXPECT_EQ(run_generator(temp / "dist", temp / "table.cpp"), 0);
  EXPECT_TRUE(std::filesystem::exists(temp / "table.cpp"));
}

}  // namespace
}  // namespace varnu::test
