// Start-up to the first screen and idle memory of Varnu against a bare GTK3 + WebKitGTK window
// with the same WebKit settings showing a one-line page, measured in the same run, printed as
// ratios.
//
//   startup-memory-bench <varnu> <bare-window> [runs]
//
// Each program starts with a fresh temporary home; the time runs from the start of the process
// to the first paint of its window that shows more than the window's background, as the X server
// reports it; memory is the proportional set size (PSS) summed over the program and every
// process it started (the web and network processes), read after the page has settled and while
// no other WebKit process runs on the machine: pages shared with another program's web process
// would be counted partly to that one.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>

#include "epoch_clock.hpp"
#include "first_screen.hpp"
#include "goal.hpp"
#include "varnu/test/processes.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using varnu::test::process_tree;

constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kScreenLimit = std::chrono::seconds(60);
// How long a measurement waits for other programs' WebKit processes to end before it reads the
// memory anyway and says so (on a shared machine they may never end).
constexpr auto kAloneLimit = std::chrono::seconds(5);

struct Program {
  std::string name;
  std::string path;
};

struct Sample {
  double startup_ms = 0;
  double pss_mib = 0;
  bool alone = true;  // no other WebKit process ran when the memory was read
};

double pss_mib(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long kib = 0;
  while (rollup >> key) {
    if (key == "Pss:") {
      rollup >> kib;
      return static_cast<double>(kib) / 1024.0;
    }
    rollup.ignore(1 << 16, '\n');
  }
  return 0;
}

// WebKit's web, network and GPU processes of any program but the ones in `ours`.
bool other_webkit_runs(const std::vector<pid_t>& ours) {
  const std::set<pid_t> own(ours.begin(), ours.end());
  bool found = false;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0 || own.contains(pid)) continue;
    std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name.starts_with("WebKit")) {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

std::vector<std::string> environment_with_home(const fs::path& home) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    if (text.starts_with("HOME=") || text.starts_with("XDG_")) continue;
    env.push_back(text);
  }
  for (const auto& [name, sub] : {std::pair{"HOME", ""},
                                  {"XDG_DATA_HOME", "data"},
                                  {"XDG_STATE_HOME", "state"},
                                  {"XDG_CONFIG_HOME", "config"},
                                  {"XDG_CACHE_HOME", "cache"}}) {
    env.push_back(std::string(name) + "=" + (home / sub).string());
  }
  return env;
}

std::optional<Sample> measure(const Program& program) {
  char pattern[] = "/tmp/varnu-bench-XXXXXX";
  const fs::path home = mkdtemp(pattern);
  auto env = environment_with_home(home);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (auto& text : env) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string path = program.path;
  char* argv[] = {path.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  varnu::bench::FirstScreen screen;
  pid_t pid = 0;
  const double start = varnu::bench::epoch_ms();
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::nullopt;

  std::optional<Sample> sample;
  if (const auto shown = screen.wait(pid, kScreenLimit)) {
    sample = Sample{*shown - start, 0};
    std::this_thread::sleep_for(kSettle);
    const auto alone_by = Clock::now() + kAloneLimit;
    while (other_webkit_runs(process_tree(pid)) && Clock::now() < alone_by) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::vector<pid_t> tree = process_tree(pid);
    sample->alone = !other_webkit_runs(tree);
    for (pid_t member : tree) sample->pss_mib += pss_mib(member);
  }
  // Every process of the tree must be gone before the next program starts: pages it still maps
  // would be shared with the next one and lower that one's PSS.
  const std::vector<pid_t> tree = process_tree(pid);
  for (pid_t member : tree) kill(member, SIGKILL);
  waitpid(pid, nullptr, 0);
  const auto limit = Clock::now() + std::chrono::seconds(10);
  for (pid_t member : tree) {
    while (!varnu::test::has_ended(member) && Clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return sample;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <varnu> <bare-window> [runs]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
  const Program varnu{"Varnu", argv[1]};
  const Program bare{"bare WebKitGTK window", argv[2]};

  // One unmeasured start of each warms the disk cache and the font cache.
  measure(varnu);
  measure(bare);
  std::map<std::string, std::vector<double>> startup;
  std::map<std::string, std::vector<double>> memory;
  int shared = 0;
  for (int run = 0; run < runs; ++run) {
    for (const Program* program : {&varnu, &bare}) {
      const auto sample = measure(*program);
      if (!sample) {
        std::fprintf(stderr, "%s did not show its first screen\n", program->name.c_str());
        return 1;
      }
      startup[program->name].push_back(sample->startup_ms);
      memory[program->name].push_back(sample->pss_mib);
      if (!sample->alone) ++shared;
    }
  }
  const double varnu_ms = median(startup[varnu.name]);
  const double bare_ms = median(startup[bare.name]);
  const double varnu_mib = median(memory[varnu.name]);
  const double bare_mib = median(memory[bare.name]);
  varnu::bench::print_goal_row(
      fmt::format("Start-up to the first screen painted (median of {})", runs),
      fmt::format("Varnu {:.0f} ms, bare window {:.0f} ms, ratio {:.2f}x", varnu_ms, bare_ms,
                  varnu_ms / bare_ms),
      "<= 1.10x", varnu_ms / bare_ms <= 1.10);
  varnu::bench::print_goal_row(
      fmt::format("Idle memory, PSS of each process tree (median of {})", runs),
      fmt::format("Varnu {:.1f} MiB, bare window {:.1f} MiB, ratio {:.2f}x{}", varnu_mib, bare_mib,
                  varnu_mib / bare_mib,
                  shared == 0 ? std::string()
                              : fmt::format(" ({} of {} read while another program's WebKit "
                                            "processes ran)",
                                            shared, 2 * runs)),
      "<= 1.10x", varnu_mib / bare_mib <= 1.10);
  return 0;
}
