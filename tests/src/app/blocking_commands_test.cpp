// Commands that wait on a peer for long (clones) run on the blocking pool and answer from there,
// so however many of them hang, the workers stay free for the other commands and for the stores'
// scheduled saves. The editor's file commands leave the calling thread yet run and answer in the
// order sent. Real parts: the application's own runtime with few workers, the dispatcher,
// the git engine against a loopback peer that accepts and never answers, and a real store.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/pool_runtime.hpp"
#include "src/app/dispatch_command.hpp"
#include "src/manifest/settings.hpp"
#include "varnu/shell/store.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/stalling_peer.hpp"

namespace varnu {
namespace {

namespace fs = std::filesystem;
using shell::Json;

constexpr std::size_t kWorkers = 2;

class PooledApp : public test::FakeApp {
 public:
  PooledApp() : test::FakeApp(std::string(manifest::kIdentifier)) {}
  shell::Runtime& runtime() override { return pool; }
  shell::PoolRuntime pool{kWorkers, 4 * kWorkers};
};

// Waits for `done` to hold; false when it still does not by `give_up`, which only happens when
// something waits forever (it holds within milliseconds otherwise).
template <typename Done>
bool holds_by(std::chrono::steady_clock::time_point give_up, Done done) {
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BlockingCommands, StalledClonesLeaveTheWorkersFree) {
  test::HermeticHome home;
  const fs::path workspace = home.data_home() / std::string(manifest::kIdentifier);
  fs::create_directories(workspace);
  PooledApp app;
  shell::store::Registry stores(app.runtime());
  // Declared last, released first: the hanging clones then fail and the pools can end.
  test::StallingPeer peer(test::StallingPeer::Mode::Silent);

  std::vector<std::unique_ptr<test::Call>> clones;
  for (std::size_t index = 0; index <= kWorkers; ++index) {
    clones.push_back(
        std::make_unique<test::Call>("git_clone", Json{{"repoUrl", peer.url("/stalled.git")}}));
    ASSERT_TRUE(dispatch_command(app, clones.back()->invocation()));
  }
  // At least as many clones hang on the peer as there are workers.
  peer.wait_until_accepted(static_cast<int>(kWorkers));

  test::Call list("get_list_repositories");
  ASSERT_TRUE(dispatch_command(app, list.invocation()));
  auto settings = stores.open(workspace, workspace / ".setting.dat");
  ASSERT_TRUE(settings->set("environment", "Dev"));
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const bool listed = holds_by(give_up, [&] { return list.answered(); });
  const bool saved = holds_by(give_up, [&] {
    return read_text(workspace / ".setting.dat").find("Dev") != std::string::npos;
  });
  for (const auto& clone : clones) EXPECT_FALSE(clone->answered());
  peer.release();

  EXPECT_TRUE(listed) << "get_list_repositories did not answer while the clones hung";
  EXPECT_TRUE(saved) << "the store was not saved while the clones hung";
  if (listed) {
    EXPECT_TRUE(list.wait().ok) << list.wait().value.dump();
  }
  for (const auto& clone : clones) {
    const test::Answer answer = clone->wait();
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.value.contains("GitError")) << answer.value.dump();
  }
}

// Saves of one file, a read and a removal, sent at once as the editor sends a save per change:
// they run off the calling thread, each sees the ones before it, and the answers come in order.
TEST(OrderedCommands, FileCommandsRunAndAnswerInTheOrderSent) {
  test::HermeticHome home;
  const fs::path repository = home.data_home() / std::string(manifest::kIdentifier) / "repo";
  fs::create_directories(repository);
  const std::string file = (repository / "main.ts").string();
  PooledApp app;

  struct Sent {
    std::string command;
    Json args;
    Json answer;
  };
  std::vector<Sent> sent;
  for (int change = 1; change <= 40; ++change) {
    sent.push_back({"write_file",
                    {{"filePath", file},
                     {"content", std::string(static_cast<std::size_t>(change) * 1000,
                                             static_cast<char>('a' + change % 26))}},
                    "OK"});
  }
  const std::string last_text = sent.back().args["content"];
  sent.push_back({"get_file_content", {{"filePath", file}}, last_text});
  sent.push_back({"remove_file", {{"filePath", file}}, "OK"});
  sent.push_back({"get_file_content", {{"filePath", file}}, "UnsupportedFileType"});

  std::mutex mutex;
  std::vector<std::size_t> answered;
  std::vector<Json> answers(sent.size());
  const auto caller = std::this_thread::get_id();
  bool answered_on_caller = false;
  for (std::size_t index = 0; index < sent.size(); ++index) {
    shell::Invocation invocation{sent[index].command,
                                 sent[index].args,
                                 "main",
                                 "main",
                                 true,
                                 {},
                                 shell::Reply([&, index](bool, Json value) {
                                   std::lock_guard lock(mutex);
                                   answered.push_back(index);
                                   answers[index] = std::move(value);
                                   answered_on_caller |= std::this_thread::get_id() == caller;
                                 })};
    ASSERT_TRUE(dispatch_command(app, invocation));
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  ASSERT_TRUE(holds_by(give_up, [&] {
    std::lock_guard lock(mutex);
    return answered.size() == sent.size();
  }));

  std::lock_guard lock(mutex);
  EXPECT_FALSE(answered_on_caller);
  for (std::size_t index = 0; index < sent.size(); ++index) {
    EXPECT_EQ(answered[index], index);
    EXPECT_EQ(answers[index], sent[index].answer) << sent[index].command << " #" << index;
  }
}

}  // namespace
}  // namespace varnu
