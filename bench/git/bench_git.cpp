// Workspace benchmarks, each against a baseline measured in the same run:
//   clone of a history shaped like a real project's over loopback smart HTTP  vs  git clone,
//     and where the engine's time goes in it
//   clone of the same repository over file://   vs  git clone <path> and git clone --no-hardlinks
//   clone of a generated 20,000-file repository over file://   vs  the same two
//   open_folder of a 100,000-entry folder                      vs  ls -f
//   get_list_repositories over 1,000 repositories              (time per call)
// Everything happens in a fresh temporary home; the git CLI only builds fixtures and baselines.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../goal.hpp"
#include "clone_profile.hpp"
#include "real_shaped_history.hpp"
#include "run_or_exit.hpp"
#include "src/editor/commands.hpp"
#include "src/git/clone.hpp"
#include "src/lib/uuid.hpp"
#include "src/manifest/settings.hpp"
#include "varnu/test/git_http_server.hpp"

namespace {

namespace fs = std::filesystem;
using varnu::bench::run_or_exit;
using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The median of `rounds` timings, `prepare` run untimed before each.
double median(int rounds, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    times.push_back(seconds(work));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

fs::path make_home() {
  char pattern[] = "/tmp/varnu-bench-XXXXXX";
  const fs::path home = ::mkdtemp(pattern);
  for (const char* sub : {"data", "state", "config", "cache"}) fs::create_directories(home / sub);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  return home;
}

// A packed bare repository of `files` small files in 200 folders, one commit on main.
fs::path make_big_repository(const fs::path& root, int files) {
  const fs::path work = root / "big.work";
  for (int i = 0; i < files; ++i) {
    const fs::path file =
        work / ("dir" + std::to_string(i % 200)) / ("file" + std::to_string(i) + ".txt");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "content of file " << i << "\nline two " << i * 7 << "\n";
  }
  run_or_exit({"git", "init", "-q", "-b", "main", "."}, work);
  run_or_exit({"git", "add", "-A"}, work);
  run_or_exit({"git", "-c", "gc.auto=0", "-c", "user.name=Bench", "-c",
               "user.email=bench@example.invalid", "commit", "-q", "-m", "big"},
              work);
  const fs::path bare = root / "big.git";
  run_or_exit({"git", "clone", "-q", "--bare", "--no-local", work.string(), bare.string()}, root);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return bare;
}

// Times each git command (its last two arguments the URL or path and the destination are added)
// against the engine's clone of `url` in interleaved rounds, so that a busy moment of the machine
// weighs on both sides alike; the medians, ours first.
std::vector<double> time_clones(const fs::path& home, const std::string& url,
                                const std::vector<std::vector<std::string>>& git_commands,
                                int rounds) {
  const fs::path dest = home / "clone-dest";
  std::vector<std::vector<double>> times(git_commands.size() + 1);
  for (int round = 0; round < rounds; ++round) {
    fs::remove_all(dest);
    times[0].push_back(seconds([&] {
      if (!varnu::git::clone_repository(url, dest)) std::exit(1);
    }));
    for (std::size_t i = 0; i < git_commands.size(); ++i) {
      fs::remove_all(dest);
      std::vector<std::string> command = git_commands[i];
      command.push_back(dest.string());
      times[i + 1].push_back(seconds([&] { run_or_exit(command, home); }));
    }
  }
  fs::remove_all(dest);
  std::vector<double> medians;
  for (auto& series : times) {
    std::sort(series.begin(), series.end());
    medians.push_back(series[series.size() / 2]);
  }
  return medians;
}

// A clone from a folder on this machine against git's own local clone (hard links to the
// source's objects where it can) and its full copy.
void report_local_clone(const char* row, const fs::path& home, const fs::path& bare) {
  const auto t = time_clones(home, "file://" + bare.string(),
                             {{"git", "clone", "-q", bare.string()},
                              {"git", "clone", "-q", "--no-hardlinks", bare.string()}},
                             5);
  varnu::bench::print_goal_row(
      row,
      fmt::format("ours {:.3f} s, git clone <path> {:.3f} s ({:.2f}x), git clone --no-hardlinks "
                  "{:.3f} s ({:.2f}x)",
                  t[0], t[1], t[0] / t[1], t[2], t[0] / t[2]),
      "<= 2.0x git clone <path>", t[0] / t[1] <= 2.0);
}

void bench_clone_history(const fs::path& home) {
  const fs::path served = home / "served";
  fs::create_directories(served);
  const varnu::bench::HistoryShape shape;
  const fs::path bare = varnu::bench::make_real_shaped_history(served, "project", shape);
  const varnu::test::GitHttpServer server(served, "127.0.0.1", 0);
  const std::string http_url =
      "http://127.0.0.1:" + std::to_string(server.port()) + "/" + bare.filename().string();
  const std::string row =
      fmt::format("Clone of {} commits of a project, smart HTTP", shape.commits);
  const auto t = time_clones(home, http_url, {{"git", "clone", "-q", http_url}}, 5);
  varnu::bench::print_goal_row(
      row, fmt::format("ours {:.3f} s, git clone {:.3f} s, ratio {:.2f}x", t[0], t[1], t[0] / t[1]),
      "<= 1.1x", t[0] / t[1] <= 1.1);
  const fs::path dest = home / "clone-dest";
  const auto phases = varnu::bench::profile_clone(http_url, dest);
  fs::remove_all(dest);
  varnu::bench::print_row(
      "  where the engine's time goes",
      fmt::format("waiting for the pack {:.3f} s, receiving and indexing {:.3f} s, resolving "
                  "deltas {:.3f} s, index and references {:.3f} s, checkout {:.3f} s ({} objects, "
                  "{} deltas, pack {:.1f} MB)",
                  phases.negotiation_s, phases.receiving_s, phases.resolving_s, phases.finishing_s,
                  phases.checkout_s, phases.objects, phases.deltas, phases.pack_mb));
  report_local_clone(
      fmt::format("Clone of {} commits of a project, file://", shape.commits).c_str(), home, bare);
  fs::remove_all(served);
}

void bench_clone(const fs::path& home) {
  const fs::path bare = make_big_repository(home, 20000);
  report_local_clone("Clone of 20,000 files, file://", home, bare);
}

void bench_open_folder(const fs::path& workspace) {
  const fs::path folder = workspace / "wide" / "many";
  fs::create_directories(folder);
  for (int i = 0; i < 100000; ++i) {
    const int fd =
        ::open((folder / ("entry-" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0644);
    ::close(fd);
  }
  const double ls = median(
      5, [] {},
      [&] {
        run_or_exit({"ls", "-f", folder.string()}, folder);
      });
  const std::string page_path = folder.string() + "/";
  // open_folder prints one line to standard output; keep it out of the report.
  std::fflush(stdout);
  const int saved = ::dup(1);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  std::size_t size = 0;
  const double ours = median(
      5, [] {}, [&] { size = varnu::editor::open_folder(page_path)->size(); });
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(null);
  ::close(saved);
  varnu::bench::print_goal_row(
      "open_folder of 100,000 entries",
      fmt::format("ours {:.3f} s, ls -f {:.3f} s, ratio {:.2f}x (listing text: {} bytes)", ours, ls,
                  ours / ls, size),
      "<= 1.5x", ours / ls <= 1.5);
  fs::remove_all(workspace / "wide");
}

void bench_list_repositories(const fs::path& workspace) {
  // A workspace as users grow it: mostly clones of each runner, a few folders of other things.
  for (int i = 0; i < 1000; ++i) {
    const fs::path folder = workspace / varnu::new_uuid_v4();
    fs::create_directories(folder / "src");
    const char* marks[] = {"Gemfile", "Package.swift", "package.json"};
    std::ofstream(folder / marks[i % 3]) << "";
    if (i % 3 == 2) std::ofstream(folder / "astro.config.mjs") << "";
    for (int f = 0; f < 10; ++f) std::ofstream(folder / ("file" + std::to_string(f))) << "";
  }
  std::size_t listed = 0;
  const double ours = median(
      21, [] {}, [&] { listed = varnu::editor::get_list_repositories().size(); });
  const double find = median(
      21, [] {},
      [&] {
        run_or_exit(
            {"find", workspace.string(), "-mindepth", "2", "-maxdepth", "2", "-name", "Gemfile"},
            workspace);
      });
  varnu::bench::print_goal_row(
      "get_list_repositories over 1,000 repositories",
      fmt::format("ours {:.1f} ms, find -maxdepth 2 {:.1f} ms, ratio {:.2f}x ({} listed)",
                  ours * 1e3, find * 1e3, ours / find, listed),
      "<= 50 ms", ours <= 0.050);
}

}  // namespace

int main() {
  const fs::path home = make_home();
  const fs::path workspace = home / "data" / std::string(varnu::manifest::kIdentifier);
  fs::create_directories(workspace);
  bench_clone_history(home);
  bench_clone(home);
  bench_open_folder(workspace);
  bench_list_repositories(workspace);
  fs::remove_all(home);
  return 0;
}
