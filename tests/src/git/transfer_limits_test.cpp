// Anonymous clones from git hosts that stop answering or send without end: each clone ends with
// its failure answer within the (shortened) limits, and what it wrote does not stay on the disk.

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "src/git/commands.hpp"
#include "transfer_limits_fixture.hpp"
#include "varnu/test/rogue_git_host.hpp"
#include "varnu/test/stalling_peer.hpp"
#include "workspace_fixture.hpp"

namespace varnu::git {
namespace {

namespace fs = std::filesystem;
using test::RogueGitHost;
using test::StallingPeer;

constexpr std::string_view kFailure = "GitError: Failed to fetch and checkout: ";

std::uint64_t free_bytes(const fs::path& folder) {
  struct statvfs disk {};
  EXPECT_EQ(::statvfs(folder.c_str(), &disk), 0);
  return std::uint64_t{disk.f_bavail} * disk.f_frsize;
}

// Every byte under `folder`.
std::uint64_t bytes_under(const fs::path& folder) {
  std::uint64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

class TransferLimits : public ::testing::Test, public test::WorkspaceTest {
 protected:
  // Clones `url`, expecting the failure `reason`; the folder made for the clone stays, as for
  // every failed clone, and holds next to nothing.
  void expect_clone_fails(const std::string& url, const std::string& reason) {
    fs::remove_all(workspace());
    const fs::path ws = make_workspace();
    test::LogCapture logs;
    auto answer = git_clone(url);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().text(), std::string(kFailure) + reason);
    EXPECT_TRUE(
        test::logged(logs, log::Level::Error, "varnu_lib::git::command_git_clone",
                     "Failed to clone repository: Failed to fetch and checkout: " + reason));
    std::vector<fs::path> folders(fs::directory_iterator(ws), fs::directory_iterator{});
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_LT(bytes_under(folders[0]), std::uint64_t{1} << 20);
  }
};

TEST_F(TransferLimits, HostsThatStopAnsweringEndTheClone) {
  const test::ScopedTransferLimits limits(test::quick_transfer_limits());
  const std::string stalled = "the git host stopped answering: nothing came or went for 1 s";
  struct Case {
    std::string label;
    std::function<std::unique_ptr<RogueGitHost>()> host;
    std::string reason;
  };
  const Case cases[] = {
      {"accepts and says nothing",
       [] { return std::make_unique<RogueGitHost>(RogueGitHost::Mode::Silent); }, stalled},
      {"starts the reference list and stops",
       [] { return std::make_unique<RogueGitHost>(RogueGitHost::Mode::RefsThenSilence); }, stalled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto host = c.host();
    expect_clone_fails(host->http_url("site"), c.reason);
  }
  // A host whose queue is full never completes the connection.
  const StallingPeer unaccepting(StallingPeer::Mode::Unaccepting);
  SCOPED_TRACE("never accepts");
  expect_clone_fails(unaccepting.url("/site.git"), "could not connect to 127.0.0.1 within 1 s");
}

// Only silence ends a transfer, not its length: a listing that takes several stall limits to
// arrive, a few bytes at a time, makes a clone of the empty repository.
TEST_F(TransferLimits, ASlowButLiveHostIsNotCutOff) {
  const test::ScopedTransferLimits limits(test::quick_transfer_limits());
  const RogueGitHost host(RogueGitHost::Mode::DripsAnEmptyList);
  make_workspace();
  const auto started = std::chrono::steady_clock::now();
  auto answer = git_clone(host.http_url("site"));
  ASSERT_TRUE(answer.has_value()) << answer.error().display();
  EXPECT_GT(std::chrono::steady_clock::now() - started, 2 * test::quick_transfer_limits().stall);
}

TEST_F(TransferLimits, AnEndlessReferenceListIsCutOffAtItsBound) {
  git::TransferLimits short_list = test::quick_transfer_limits();
  short_list.reference_list_bytes = std::uint64_t{4} << 20;
  const test::ScopedTransferLimits limits(short_list);
  const RogueGitHost host(RogueGitHost::Mode::EndlessRefs);
  expect_clone_fails(host.http_url("site"), "the git host's reference list is over 4 MiB");
  // What the host got out is the bound, what the sampling let through and what the sockets'
  // buffers hold: nowhere near what it would have sent.
  EXPECT_LT(host.bytes_sent(), std::uint64_t{64} << 20);
}

// The workspace on a small file system of its own, in a mount namespace of the test's thread
// (threads it starts later share it), so what the rest of the machine does to its disks cannot
// move the floor. Needs root; a reason to skip otherwise.
std::optional<std::string> mount_small_disk(const fs::path& folder) {
  if (::unshare(CLONE_NEWNS) != 0)
    return std::string("no mount namespace: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64m,mode=0700") != 0) {
    return std::string("no tmpfs: ") + std::strerror(errno);
  }
  return std::nullopt;
}

TEST_F(TransferLimits, AnEndlessPackStopsAboveTheDisksFloorAndLeavesNoPack) {
  const fs::path ws = make_workspace();
  if (auto reason = mount_small_disk(ws)) GTEST_SKIP() << *reason;
  // 5 % of 64 MiB is the floor: the smaller one.
  const test::ScopedTransferLimits limits(test::quick_transfer_limits());
  const RogueGitHost host(RogueGitHost::Mode::EndlessPack);
  auto answer = git_clone(host.http_url("site"));
  const std::uint64_t free_after = free_bytes(ws);
  std::vector<fs::path> folders(fs::directory_iterator(ws), fs::directory_iterator{});
  const std::uint64_t left = folders.size() == 1 ? bytes_under(folders[0]) : 0;
  ::umount2(ws.c_str(), MNT_DETACH);

  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().text(), std::string(kFailure) +
                                       "the transfer stopped with less than 3 MiB free on the "
                                       "workspace's disk");
  // The pack filled the small disk to near its floor before it stopped, then went with the
  // failed clone; the folder stays, as for every failed clone.
  EXPECT_GT(host.bytes_sent(), std::uint64_t{48} << 20);
  EXPECT_GT(free_after, std::uint64_t{60} << 20);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_LT(left, std::uint64_t{1} << 20);
}

}  // namespace
}  // namespace varnu::git
