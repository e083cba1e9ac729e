// What a killed clone leaves in its staging folder goes at the next clone, however deep it is, and
// nothing a link in it points to goes with it.

#include <sys/wait.h>

#include <fstream>

#include <gtest/gtest.h>

#include "src/_git/replace_folder.hpp"
#include "varnu/test/child_process.hpp"
#include "varnu/test/folder_chain.hpp"
#include "varnu/test/temp_dir.hpp"
#include "workspace_fixture.hpp"

namespace varnu::platform_git {
namespace {

namespace fs = std::filesystem;

TEST(Staging, WhatAKilledCloneLeftGoesWhateverItsDepthAndNothingItLinksTo) {
  constexpr rlim_t kDescriptors = 128;
  const test::TempDir temp;
  const fs::path workspace = temp / "workspace";
  const fs::path outside = temp / "outside";
  const fs::path destination = workspace / "site";
  const Staging staging = staging_for(destination);
  fs::create_directories(staging.staged / "src");
  fs::create_directories(outside);
  fs::create_directories(destination);
  std::ofstream(outside / "keep.txt") << "keep\n";
  std::ofstream(destination / "mine.txt") << "mine\n";
  fs::create_directory_symlink(outside, staging.staged / "src" / "out-link");
  test::make_folder_chain(staging.staged, 4 * kDescriptors);

  const auto end = test::run_in_child([&] {
    if (!test::limit_descriptors(kDescriptors)) return std::string("cannot lower the limit");
    const auto cleared = clear_interrupted_clone(staging, destination);
    return cleared ? std::string("cleared") : cleared.error();
  });
  ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
  EXPECT_EQ(end.answer, "cleared");
  EXPECT_FALSE(fs::exists(fs::symlink_status(staging.folder)));
  EXPECT_EQ(test::read_file(destination / "mine.txt"), "mine\n");
  EXPECT_EQ(test::read_file(outside / "keep.txt"), "keep\n");
}

}  // namespace
}  // namespace varnu::platform_git
