// A second local process may swap a folder inside a repository for a link to a folder outside
// the workspace while the commands run. Whichever way each call meets the folder, nothing outside
// is ever read, written, listed or removed.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "src/editor/commands.hpp"
#include "workspace_fixture.hpp"

namespace varnu::editor {
namespace {

namespace fs = std::filesystem;
using test::read_file;

void write(const fs::path& path, std::string_view content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Every file below `folder` with its content, and every folder, as one map.
std::map<std::string, std::string> tree_of(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = entry.path().lexically_relative(folder).string();
    tree[relative] = entry.is_directory() ? "<folder>" : read_file(entry.path());
  }
  return tree;
}

// The same names inside and outside: a call that followed the link would meet the outside ones.
void fill(const fs::path& folder, std::string_view side) {
  write(folder / "same.txt", side);
  write(folder / "victim.txt", side);
  fs::create_directories(folder / "tree" / "deeper");
  write(folder / "tree" / "deeper" / "leaf.txt", side);
}

TEST(SwappedFolder, NothingOutsideTheWorkspaceIsEverTouched) {
  test::WorkspaceTest workspace;
  const fs::path repo = workspace.make_workspace() / "repo";
  const fs::path folder = repo / "work";
  const fs::path link = repo / "work-link";
  const fs::path outside = workspace.home().home() / "outside";
  fs::create_directories(folder);
  fs::create_directories(outside);
  fill(folder, "inside");
  fill(outside, "outside");
  write(outside / "outside-marker", "outside");
  fs::create_directory_symlink(outside, link);
  const auto outside_before = tree_of(outside);

  // The real folder stays reachable by descriptor, whichever name it has at the moment.
  const int real = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(real, 0);

  std::atomic<bool> stop = false;
  std::thread swapper([&] {
    while (!stop) {
      ::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
    }
  });

  const std::string path = folder.string();
  for (int call = 0; call < 1000; ++call) {
    SCOPED_TRACE(call);
    const auto content = get_file_content(path + "/same.txt");
    EXPECT_NE(content, std::optional<std::string>("outside"));
    const auto listing = open_folder(path + "/");
    EXPECT_TRUE(!listing || listing->find("outside-marker") == std::string::npos) << *listing;
    write_file(path + "/written.txt", "written");
    write_file(path + "/same.txt", "inside");
    remove_file(path + "/victim.txt");
    remove_folder(path + "/tree");

    // Put back, through the real folder's descriptor, what a call may have removed inside.
    ::close(::openat(real, "victim.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ::mkdirat(real, "tree", 0755);
  }
  stop = true;
  swapper.join();
  ::close(real);

  EXPECT_EQ(tree_of(outside), outside_before);
}

// A tree deeper than the removal keeps open is left upwards through "..". A second process that
// moves a deep folder out of the workspace while it is emptied must not lead the removal into the
// folder outside that now holds it.
TEST(SwappedFolder, ARemovalNeverClimbsOutOfAMovedFolder) {
  test::WorkspaceTest workspace;
  const fs::path repo = workspace.make_workspace() / "repo";
  const fs::path outside = workspace.home().home() / "outside";
  const std::vector<std::string> files = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};
  constexpr int kDepth = 24;
  constexpr int kMovedDepth = 4;  // far above the deepest level, so left through ".."

  for (int call = 0; call < 40; ++call) {
    SCOPED_TRACE(call);
    // The same names on both sides: a removal that climbed outside would meet them there.
    fs::path level = repo / "tree";
    fs::path moved;
    for (int depth = 0; depth <= kDepth; ++depth) {
      fs::create_directories(level);
      for (const auto& file : files) write(level / file, "inside");
      if (depth == kMovedDepth) moved = level;
      level /= "d";
    }
    fs::create_directories(outside / "d");
    for (const auto& file : files) write(outside / file, "outside");

    std::atomic<bool> stop = false;
    std::thread mover([&] {
      while (!stop) {
        ::renameat2(AT_FDCWD, moved.c_str(), AT_FDCWD, (outside / "d").c_str(), RENAME_EXCHANGE);
      }
    });
    remove_folder((repo / "tree").string());
    stop = true;
    mover.join();

    for (const auto& file : files) EXPECT_EQ(read_file(outside / file), "outside") << file;
    fs::remove_all(repo / "tree");
    fs::remove_all(outside / "d");
  }
}

}  // namespace
}  // namespace varnu::editor
