// Workspace benchmarks, each against a baseline measured in the same run:
//   clone of a generated deep-history repository over loopback smart HTTP  vs  git clone
//   clone of the same repository over file://                             vs  git clone --no-local
//   clone of a generated 20,000-file repository over file://  vs  git clone --no-local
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

#include "src/editor/commands.hpp"
#include "src/git/clone.hpp"
#include "src/lib/uuid.hpp"
#include "src/manifest/settings.hpp"
#include "varnu/test/git_http_server.hpp"
#include "varnu/test/program.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs a program in `cwd` to its end, its output read by nobody; the benchmark ends when it fails.
void run(const std::vector<std::string>& args, const fs::path& cwd) {
  if (varnu::test::run_to_end(args, cwd, varnu::test::Output::Discarded).exit_code != 0) {
    std::fprintf(stderr, "failed: %s %s\n", args[0].c_str(),
                 args.size() > 1 ? args[1].c_str() : "");
    std::exit(1);
  }
}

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

void report(const char* name, double ours, double baseline, const char* baseline_name,
            double goal) {
  std::printf("%-34s ours %8.3f s   %-22s %8.3f s   ratio %5.2fx (goal <= %.1fx)\n", name, ours,
              baseline_name, baseline, ours / baseline, goal);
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
  run({"git", "init", "-q", "-b", "main", "."}, work);
  run({"git", "add", "-A"}, work);
  run({"git", "-c", "gc.auto=0", "-c", "user.name=Bench", "-c", "user.email=bench@example.invalid",
       "commit", "-q", "-m", "big"},
      work);
  const fs::path bare = root / "big.git";
  run({"git", "clone", "-q", "--bare", "--no-local", work.string(), bare.string()}, root);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return bare;
}

// A bare repository with the history of a real project: `commits` commits on main, each editing
// a few lines of three of 400 source files of about 9 KB, so the pack is mostly deltas, with an
// annotated tag every 100 commits. Written through git fast-import, then packed as a server
// would keep it.
fs::path make_deep_repository(const fs::path& root, int commits) {
  constexpr int kFiles = 400;
  constexpr int kLines = 160;
  std::vector<std::vector<std::string>> files(kFiles);
  for (int f = 0; f < kFiles; ++f) {
    for (int l = 0; l < kLines; ++l) {
      files[f].push_back("    value_" + std::to_string(f) + "_" + std::to_string(l) +
                         " = compute(" + std::to_string(l * 31 + f) + ", \"initial\");");
    }
  }
  const fs::path stream_path = root / "deep.fast-import";
  {
    std::ofstream stream(stream_path, std::ios::binary);
    auto data = [&](const std::string& text) {
      stream << "data " << text.size() << "\n" << text << "\n";
    };
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffff; };
    for (int c = 1; c <= commits; ++c) {
      stream << "commit refs/heads/main\nmark :" << c << "\n";
      stream << "committer Bench <bench@example.invalid> " << 1600000000 + c * 600 << " +0000\n";
      data("Change " + std::to_string(c));
      if (c > 1) stream << "from :" << c - 1 << "\n";
      const int touched = c == 1 ? kFiles : 3;
      for (int t = 0; t < touched; ++t) {
        const int f = c == 1 ? t : static_cast<int>(next() % kFiles);
        if (c > 1) {
          for (int edit = 0; edit < 2; ++edit) {
            files[f][next() % kLines] = "    value_" + std::to_string(f) + " = compute(" +
                                        std::to_string(next() % 100000) + ", \"commit " +
                                        std::to_string(c) + "\");";
          }
        }
        std::string text = "// module " + std::to_string(f) + "\nfunction run() {\n";
        for (const auto& line : files[f]) text += line + "\n";
        text += "}\n";
        stream << "M 100644 inline src/module" << f << ".js\n";
        data(text);
      }
      if (c % 100 == 0) {
        stream << "tag v" << c / 100 << "\nfrom :" << c << "\n";
        stream << "tagger Bench <bench@example.invalid> " << 1600000000 + c * 600 << " +0000\n";
        data("Release " + std::to_string(c / 100));
      }
    }
  }
  const fs::path bare = root / "deep.git";
  run({"git", "init", "-q", "--bare", "-b", "main", bare.string()}, root);
  run({"sh", "-c", "git fast-import --quiet < " + stream_path.string()}, bare);
  run({"git", "repack", "-q", "-a", "-d", "-f", "--window=50", "--depth=50"}, bare);
  run({"git", "config", "http.receivepack", "false"}, bare);
  fs::remove(stream_path);
  return bare;
}

// Times `git <clone args> url` against the engine's clone of the same URL in interleaved
// rounds, so that a busy moment of the machine weighs on both sides alike; the medians.
std::pair<double, double> time_clones(const fs::path& home, const std::string& url,
                                      const std::vector<std::string>& git_args, int rounds) {
  const fs::path dest = home / "clone-dest";
  std::vector<double> git_times, our_times;
  for (int round = 0; round < rounds; ++round) {
    fs::remove_all(dest);
    std::vector<std::string> command = git_args;
    command.push_back(url);
    command.push_back(dest.string());
    git_times.push_back(seconds([&] { run(command, home); }));
    fs::remove_all(dest);
    our_times.push_back(seconds([&] {
      if (!varnu::git::clone_repository(url, dest)) std::exit(1);
    }));
  }
  fs::remove_all(dest);
  std::sort(git_times.begin(), git_times.end());
  std::sort(our_times.begin(), our_times.end());
  return {our_times[our_times.size() / 2], git_times[git_times.size() / 2]};
}

void bench_clone_deep_history(const fs::path& home) {
  const fs::path served = home / "served";
  fs::create_directories(served);
  const fs::path bare = make_deep_repository(served, 6000);
  const varnu::test::GitHttpServer server(served, "127.0.0.1", 0);
  const std::string http_url =
      "http://127.0.0.1:" + std::to_string(server.port()) + "/" + bare.filename().string();
  const auto [http_ours, http_git] = time_clones(home, http_url, {"git", "clone", "-q"}, 5);
  report("clone 6,000 commits, smart HTTP", http_ours, http_git, "git clone", 1.1);
  const auto [file_ours, file_git] =
      time_clones(home, "file://" + bare.string(), {"git", "clone", "-q", "--no-local"}, 5);
  report("clone 6,000 commits, file://", file_ours, file_git, "git clone --no-local", 2.0);
  fs::remove_all(served);
}

void bench_clone(const fs::path& home) {
  const fs::path bare = make_big_repository(home, 20000);
  const std::string url = "file://" + bare.string();
  const fs::path dest = home / "clone-dest";
  auto clear = [&] { fs::remove_all(dest); };
  // Interleaved rounds, so that a busy moment of the machine weighs on both sides alike.
  std::vector<double> git_times, our_times;
  for (int round = 0; round < 5; ++round) {
    clear();
    git_times.push_back(seconds([&] {
      run({"git", "clone", "-q", "--no-local", url, dest.string()}, home);
    }));
    clear();
    our_times.push_back(seconds([&] {
      if (!varnu::git::clone_repository(url, dest)) std::exit(1);
    }));
  }
  std::sort(git_times.begin(), git_times.end());
  std::sort(our_times.begin(), our_times.end());
  const double git_cli = git_times[2];
  const double ours = our_times[2];
  report("clone 20,000 files over file://", ours, git_cli, "git clone --no-local", 2.0);
  clear();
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
        run({"ls", "-f", folder.string()}, folder);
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
  report("open_folder of 100,000 entries", ours, ls, "ls -f", 1.5);
  std::printf("  (listing text: %zu bytes)\n", size);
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
        run({"find", workspace.string(), "-mindepth", "2", "-maxdepth", "2", "-name", "Gemfile"},
            workspace);
      });
  std::printf("%-34s ours %8.4f s   %-22s %8.4f s   ratio %5.2fx (goal <= 50 ms)\n",
              "get_list_repositories, 1,000 repos", ours, "find -maxdepth 2", find, ours / find);
  std::printf("  (%zu repositories listed)\n", listed);
}

}  // namespace

int main() {
  const fs::path home = make_home();
  const fs::path workspace = home / "data" / std::string(varnu::manifest::kIdentifier);
  fs::create_directories(workspace);
  bench_clone_deep_history(home);
  bench_clone(home);
  bench_open_folder(workspace);
  bench_list_repositories(workspace);
  fs::remove_all(home);
  return 0;
}
