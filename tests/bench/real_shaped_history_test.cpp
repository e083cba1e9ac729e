// The history the clone benchmark serves: the same every time, of files of real sizes, and packed
// mostly as deltas, as a real project's history is.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "real_shaped_history.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/program.hpp"
#include "varnu/test/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

constexpr varnu::bench::HistoryShape kShape{.commits = 300, .files = 240};

std::string git(const fs::path& repository, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"git", "-C", repository.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return varnu::test::output_of(argv);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(RealShapedHistory, IsTheSameEveryTime) {
  const varnu::test::HermeticHome home;
  const varnu::test::TempDir first, second;
  const fs::path a = varnu::bench::make_real_shaped_history(first.path(), "project", kShape);
  const fs::path b = varnu::bench::make_real_shaped_history(second.path(), "project", kShape);
  EXPECT_EQ(git(a, {"rev-parse", "main"}), git(b, {"rev-parse", "main"}));
  EXPECT_EQ(lines(git(a, {"rev-list", "--count", "main"})), std::vector<std::string>{"300"});
  EXPECT_EQ(lines(git(a, {"tag"})), (std::vector<std::string>{"v1.0", "v2.0", "v3.0"}));
}

TEST(RealShapedHistory, HoldsFilesOfRealSizesPackedMostlyAsDeltas) {
  const varnu::test::HermeticHome home;
  const varnu::test::TempDir root;
  const fs::path bare = varnu::bench::make_real_shaped_history(root.path(), "project", kShape);

  // Sizes spread as a project's do: most files of a few KB, folders nested.
  std::vector<long> sizes;
  bool nested = false;
  for (const auto& line : lines(git(bare, {"ls-tree", "-r", "-l", "main"}))) {
    std::istringstream fields(line);
    std::string mode, type, id, path;
    long size = 0;
    fields >> mode >> type >> id >> size >> path;
    sizes.push_back(size);
    nested = nested || std::count(path.begin(), path.end(), '/') >= 3;
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_GT(sizes.size(), 240u);
  EXPECT_TRUE(nested);
  EXPECT_GT(sizes[sizes.size() / 2], 1000);
  EXPECT_LT(sizes[sizes.size() / 2], 40000);
  EXPECT_GT(sizes.back(), 10 * sizes[sizes.size() / 2]);

  // One pack, in which most file and folder versions are deltas against another.
  std::vector<fs::path> indexes;
  for (const auto& entry : fs::directory_iterator(bare / "objects" / "pack")) {
    if (entry.path().extension() == ".idx") indexes.push_back(entry.path());
  }
  ASSERT_EQ(indexes.size(), 1u);
  int objects = 0, deltas = 0;
  for (const auto& line : lines(git(bare, {"verify-pack", "-v", indexes[0].string()}))) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.size() < 5 || words[0].size() != 40) continue;
    if (words[1] != "blob" && words[1] != "tree") continue;
    ++objects;
    if (words.size() == 7) ++deltas;
  }
  EXPECT_GT(deltas * 3, objects * 2) << deltas << " deltas of " << objects << " objects";
}

}  // namespace
