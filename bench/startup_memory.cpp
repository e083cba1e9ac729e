// Start-up to page loaded and idle memory of Varnu against a bare GTK3 + WebKitGTK window loading
// a one-line page, measured in the same run, printed as ratios.
//
//   startup-memory-bench <varnu> <bare-window> [runs]
//
// Each program starts with a fresh temporary home; the time runs from the start of the process
// to its "page loaded" line on standard output; memory is the proportional set size (PSS) summed
// over the program and every process it started (the web and network processes), read after the
// page has settled.

#include <fcntl.h>
#include <poll.h>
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
#include <string>
#include <thread>
#include <vector>

#include "varnu/test/processes.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kLoadLimit = std::chrono::seconds(60);

struct Program {
  std::string name;
  std::string path;
  std::string loaded_marker;  // a text of the line that says the page has loaded
};

struct Sample {
  double startup_ms = 0;
  double pss_mib = 0;
};

// `root` and every process below it.
std::vector<pid_t> process_tree(pid_t root) {
  std::vector<pid_t> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (pid_t child : varnu::test::child_processes(tree[i])) tree.push_back(child);
  }
  return tree;
}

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

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (error != 0) return std::nullopt;

  std::optional<Sample> sample;
  std::string seen;
  while (Clock::now() - start < kLoadLimit) {
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t count = read(out[0], buffer, sizeof buffer);
    if (count <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(count));
    if (seen.find(program.loaded_marker) != std::string::npos) {
      sample = Sample{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), 0};
      break;
    }
  }
  close(out[0]);
  if (sample) {
    std::this_thread::sleep_for(kSettle);
    for (pid_t member : process_tree(pid)) sample->pss_mib += pss_mib(member);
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
  const Program varnu{"Varnu", argv[1], "][varnu_shell::webview][DEBUG] Page loaded: "};
  const Program bare{"bare WebKitGTK window", argv[2], "loaded\n"};

  // One unmeasured start of each warms the disk cache and the font cache.
  measure(varnu);
  measure(bare);
  std::map<std::string, std::vector<double>> startup;
  std::map<std::string, std::vector<double>> memory;
  for (int run = 0; run < runs; ++run) {
    for (const Program* program : {&varnu, &bare}) {
      const auto sample = measure(*program);
      if (!sample) {
        std::fprintf(stderr, "%s did not load its page\n", program->name.c_str());
        return 1;
      }
      startup[program->name].push_back(sample->startup_ms);
      memory[program->name].push_back(sample->pss_mib);
    }
  }
  const double varnu_ms = median(startup[varnu.name]);
  const double bare_ms = median(startup[bare.name]);
  const double varnu_mib = median(memory[varnu.name]);
  const double bare_mib = median(memory[bare.name]);
  std::printf(
      "Start-up to page loaded (median of %d): Varnu %.0f ms, bare window %.0f ms, "
      "ratio %.2fx (goal <= 1.05x)\n",
      runs, varnu_ms, bare_ms, varnu_ms / bare_ms);
  std::printf(
      "Idle memory, PSS over all processes (median of %d): Varnu %.1f MiB, bare window "
      "%.1f MiB, ratio %.2fx (goal <= 1.0x)\n",
      runs, varnu_mib, bare_mib, varnu_mib / bare_mib);
  return 0;
}
