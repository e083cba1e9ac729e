// What a killed clone leaves in its staging folder goes at the next clone, however deep it is, and
// nothing a link in it points to goes with it.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "src/_git/replace_folder.hpp"
#include "varnu/test/child_process.hpp"
#include "varnu/test/temp_dir.hpp"
#include "workspace_fixture.hpp"

namespace varnu::platform_git {
namespace {

namespace fs = std::filesystem;

// A chain of `depth` folders "d" below `top`, each with a file, made level by level.
void make_chain(const fs::path& top, int depth) {
  int level = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(level, 0);
  for (int step = 0; step < depth; ++step) {
    ASSERT_EQ(::mkdirat(level, "d", 0755), 0);
    ::close(::openat(level, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const int next = ::openat(level, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(level);
    level = next;
    ASSERT_GE(level, 0);
  }
  ::close(level);
}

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
  make_chain(staging.staged, 4 * kDescriptors);

  const auto end = test::run_in_child([&] {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = kDescriptors;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("cannot lower the limit");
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
