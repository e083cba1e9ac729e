// Typing, opening and saving in the real window, against baselines measured in the same run:
//   the floor: the same keys in a bare WebKitGTK window with one <textarea> and Varnu's WebKit
//     settings;
//   key → paint and key → disk in real files of the shapes users open (from the packages in
//     bench/desktop/files, which bench/run installs), at the end and in the middle, keys one at
//     a time and keys at 10 a second;
//   opening each file: the click on it in the Explorer to the first paint showing its text;
//   write_file of 5 MB through the bridge  vs  write + fsync of the same bytes from C++.
// Keys go through the X server's test extension and paints are the X server's damage reports on
// the window. The caret does not blink, and a key is sent only once the window has stopped
// painting, so the first paint after a key is the key's own.
//
//   typing-bench <bare-window> <files folder>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>

#include "../goal.hpp"
#include "bare_window_process.hpp"
#include "painted_frames.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "varnu/desktop/x11_windows.hpp"
#include "x_keys.hpp"

namespace {

namespace fs = std::filesystem;
using varnu::bench::epoch_ms;
using varnu::bench::PaintedFrames;
using varnu::bench::XKeys;
using varnu::desktop::DesktopApp;
using varnu::desktop::Json;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kKeys = 25;
constexpr int kBurstKeys = 30;
constexpr milliseconds kBurstGap{100};
constexpr milliseconds kQuiet{150};
constexpr int kWrites = 9;
constexpr const char* kRepository = "typingbench";

struct SampleFile {
  const char* shape;
  const char* source;  // below the files folder
  const char* name;    // in the bench repository
};

const SampleFile kSmall{"Markdown", "escape-string-regexp/readme.md", "small.md"};
const SampleFile kProse{"prose Markdown", "rxjs/CHANGELOG.md", "prose.md"};
const SampleFile kBundle{"minified bundle, one 1 MB line", "echarts/dist/echarts.min.js",
                         "bundle.min.js"};
const SampleFile kJson{"JSON", "@octokit/openapi-webhooks/generated/ghec.json", "large.json"};
const SampleFile kScript{"JavaScript", "typescript/lib/typescript.js", "large.js"};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "typing bench: %s\n", what.c_str());
  std::exit(1);
}

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto index =
      static_cast<std::size_t>(std::lround(share * static_cast<double>(values.size() - 1)));
  return values[std::min(index, values.size() - 1)];
}

std::string size_text(const fs::path& file) {
  const double bytes = static_cast<double>(fs::file_size(file));
  return bytes >= 1e6 ? fmt::format("{:.1f} MB", bytes / 1e6)
                      : fmt::format("{:.0f} KB", bytes / 1e3);
}

std::string label(const SampleFile& sample, const fs::path& files) {
  return size_text(files / sample.source) + " " + sample.shape;
}

struct KeyTimes {
  std::vector<double> to_paint_ms;
  std::vector<double> to_disk_ms;
};

struct Figures {
  double p50 = 0;
  double p95 = 0;
  double max = 0;
};

Figures figures(const std::vector<double>& values) {
  return {percentile(values, 0.5), percentile(values, 0.95),
          *std::max_element(values.begin(), values.end())};
}

std::string paint_text(const Figures& f) {
  return fmt::format("key -> paint p50 {:.1f} ms, p95 {:.1f} ms, max {:.1f} ms", f.p50, f.p95,
                     f.max);
}

// Waits until the window has stopped painting; the bench cannot tell a key's frame otherwise.
void wait_quiet(PaintedFrames& painted) {
  if (!painted.wait_quiet(kQuiet, std::chrono::seconds(20))) {
    fail("the window keeps painting with no input");
  }
}

double first_paint_after(PaintedFrames& painted, double sent) {
  const auto paint = painted.first_after(sent, std::chrono::seconds(30));
  if (!paint) fail("the window was not painted after a key");
  return *paint;
}

void wait_for_size(const fs::path& file, std::uintmax_t size) {
  const auto start = Clock::now();
  std::error_code error;
  while (fs::file_size(file, error) < size || error) {
    if (Clock::now() - start > std::chrono::seconds(30))
      fail("a key never reached " + file.string());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Keys one at a time, each once the window is quiet; `file`, when given, must grow by each key.
KeyTimes type_isolated(PaintedFrames& painted, XKeys& keys, const fs::path& file = {}) {
  KeyTimes times;
  std::uintmax_t size = file.empty() ? 0 : fs::file_size(file);
  for (int key = 0; key < kKeys; ++key) {
    wait_quiet(painted);
    const double sent = keys.type('x');
    if (!file.empty()) {
      wait_for_size(file, ++size);
      times.to_disk_ms.push_back(epoch_ms() - sent);
    }
    times.to_paint_ms.push_back(first_paint_after(painted, sent) - sent);
  }
  return times;
}

// The least the web view costs: the same keys in a bare window's <textarea> holding the same file.
Figures textarea_floor(const fs::path& bare_window, const fs::path& file) {
  const varnu::bench::BareWindowProcess bare(bare_window, {"--textarea", file.string()});
  if (!varnu::desktop::wait_for_window(bare.pid(), std::chrono::seconds(30))) {
    fail("no bare window");
  }
  PaintedFrames painted;
  if (!painted.first_after(0, std::chrono::seconds(30))) fail("the bare window never painted");
  XKeys keys(painted.window());
  return figures(type_isolated(painted, keys).to_paint_ms);
}

// Stamps, in the page's clock (milliseconds since the epoch), the click on a file of the Explorer
// and the moment that file's editor first holds a line of text: the paint after it shows the file.
void watch_opening(const DesktopApp& app) {
  app.run(R"JS(
    window.__benchOpen = { clicked: 0, shown: 0, path: '' };
    document.addEventListener('click', (event) => {
      const button = event.target.closest('button[data-path]');
      if (!button) return;
      Object.assign(window.__benchOpen,
                    { clicked: performance.timeOrigin + performance.now(), shown: 0,
                      path: button.dataset.path });
    }, true);
    new MutationObserver(() => {
      const open = window.__benchOpen;
      if (!open.clicked || open.shown) return;
      const view = [...document.querySelectorAll('[data-view-for]')]
        .find((element) => element.dataset.viewFor === open.path && !element.hidden);
      const lines = view ? [...view.querySelectorAll('.cm-content .cm-line')] : [];
      if (lines.some((line) => line.textContent.length > 0)) {
        open.shown = performance.timeOrigin + performance.now();
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
    const still = document.createElement('style');
    still.textContent = '.cm-cursorLayer { animation: none !important; }';
    document.head.append(still);
  )JS");
}

// Opens `name` from the Explorer; the click to the first paint showing its text, in ms.
double open_file(const DesktopApp& app, PaintedFrames& painted, const std::string& name) {
  app.click("//nav[@aria-label='Activity bar']//button[@aria-label='Explorer']");
  wait_quiet(painted);
  app.click("//button[@data-path][normalize-space()='" + name + "']");
  if (!app.wait_until("return window.__benchOpen.shown > 0;", Json::array(),
                      std::chrono::seconds(60))) {
    fail("the editor never showed " + name);
  }
  const Json open = app.run("return window.__benchOpen;");
  const double shown = open["shown"].get<double>();
  return first_paint_after(painted, shown) - open["clicked"].get<double>();
}

// Puts the caret of the shown editor at the end of the file or at the end of its middle line
// and scrolls it into view; the caret's offset.
std::size_t place_caret(const DesktopApp& app, bool at_end) {
  return app
      .run(R"JS(
    const [atEnd] = arguments;
    const content = [...document.querySelectorAll('[data-view-for]')]
      .find((element) => !element.hidden).querySelector('.cm-content');
    const view = content.cmTile.view;
    const doc = view.state.doc;
    const offset = atEnd ? doc.length : doc.line(Math.max(1, Math.floor(doc.lines / 2))).to;
    view.focus();
    view.dispatch({ selection: { anchor: offset }, scrollIntoView: true });
    return offset;
  )JS",
           Json::array({at_end}))
      .get<std::size_t>();
}

// Keys at 10 a second; key → paint of each, and the last key's time to the disk.
struct Burst {
  Figures paint;
  double last_on_disk_ms = 0;
};

Burst type_burst(PaintedFrames& painted, XKeys& keys, const fs::path& file) {
  const std::uintmax_t size = fs::file_size(file);
  wait_quiet(painted);
  std::vector<double> sent;
  auto next = Clock::now();
  for (int key = 0; key < kBurstKeys; ++key) {
    std::this_thread::sleep_until(next);
    sent.push_back(keys.type('x'));
    next += kBurstGap;
  }
  wait_for_size(file, size + kBurstKeys);
  Burst burst;
  burst.last_on_disk_ms = epoch_ms() - sent.back();
  std::vector<double> to_paint;
  to_paint.reserve(sent.size());
  for (double key : sent) to_paint.push_back(first_paint_after(painted, key) - key);
  burst.paint = figures(to_paint);
  return burst;
}

double plain_write_ms(const fs::path& file, const std::string& bytes) {
  std::vector<double> times;
  for (int round = 0; round < kWrites; ++round) {
    const auto start = Clock::now();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
      const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0) fail("cannot write " + file.string());
    ::close(fd);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return percentile(times, 0.5);
}

// write_file of `content` through window.__varnu.invoke, timed in the page; the median.
double bridge_write_ms(const DesktopApp& app, const fs::path& file, const std::string& content) {
  const Json answer = app.run_async(R"JS(
    const [path, content, rounds, done] = arguments;
    (async () => {
      const times = [];
      for (let round = 0; round < rounds; round++) {
        const start = performance.now();
        const answer = await window.__varnu.invoke('write_file', { filePath: path, content });
        times.push(performance.now() - start);
        if (answer !== 'OK') return done({ error: String(answer) });
      }
      times.sort((a, b) => a - b);
      done({ median: times[Math.floor(times.length / 2)] });
    })().catch((error) => done({ error: String(error) }));
  )JS",
                                    Json::array({file.string(), content, kWrites}));
  if (!answer.contains("median")) fail("write_file failed: " + answer.dump());
  return answer["median"].get<double>();
}

std::string read_bytes(const fs::path& file, std::size_t limit) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <bare-window> <files folder>\n", argv[0]);
    return 2;
  }
  const fs::path bare_window = argv[1];
  const fs::path files = argv[2];
  const std::vector<const SampleFile*> samples{&kSmall, &kProse, &kBundle, &kJson, &kScript};
  for (const SampleFile* sample : samples) {
    if (!fs::exists(files / sample->source)) fail("missing " + (files / sample->source).string());
  }

  const Figures floor = textarea_floor(bare_window, files / kSmall.source);
  varnu::bench::print_row("Typing, bare WebKitGTK <textarea>, " + label(kSmall, files),
                          paint_text(floor));

  const DesktopApp app(varnu::desktop::varnu_binary(), varnu::bench::still_caret);
  const fs::path repository = app.app_data_dir() / kRepository;
  fs::create_directories(repository);
  std::ofstream(repository / "Gemfile") << "source \"https://rubygems.org\"\n";
  for (const SampleFile* sample : samples) {
    fs::copy_file(files / sample->source, repository / sample->name);
  }

  // The Git panel lists the repository the next time it is built; choosing it opens the Explorer.
  app.click("//nav[@aria-label='Activity bar']//button[@aria-label='Explorer']");
  app.click("//nav[@aria-label='Activity bar']//button[@aria-label='Git']");
  app.click("//*[@aria-label='Repositories']//button[normalize-space()='" +
            std::string(kRepository) + "']");
  watch_opening(app);
  PaintedFrames painted;
  XKeys keys(painted.window());

  double small_p50 = 0;
  for (const SampleFile* sample : samples) {
    const std::string name = label(*sample, files);
    const fs::path file = repository / sample->name;
    const double opening = open_file(app, painted, sample->name);
    const std::string opening_text = fmt::format("click -> text painted {:.0f} ms", opening);
    if (sample == &kScript) {
      varnu::bench::print_goal_row("Opening " + name, opening_text, "<= 1000 ms", opening <= 1000);
    } else if (sample == &kProse) {
      varnu::bench::print_goal_row("Opening " + name, opening_text, "<= 300 ms", opening <= 300);
    } else {
      varnu::bench::print_row("Opening " + name, opening_text);
    }
    Figures end_paint;
    for (const bool at_end : {true, false}) {
      place_caret(app, at_end);
      const KeyTimes times = type_isolated(painted, keys, file);
      const Figures paint = figures(times.to_paint_ms);
      const Figures disk = figures(times.to_disk_ms);
      const std::string row =
          fmt::format("Typing, {}, {}", name, at_end ? "at the end" : "in the middle");
      const std::string text = fmt::format("{}; key -> disk p50 {:.1f} ms, p95 {:.1f} ms",
                                           paint_text(paint), disk.p50, disk.p95);
      if (sample == &kSmall && at_end) {
        small_p50 = paint.p50;
        varnu::bench::print_goal_row(
            row, text, fmt::format("p50 <= 2x the bare <textarea>'s ({:.1f} ms)", 2 * floor.p50),
            paint.p50 <= 2 * floor.p50);
      } else {
        // A 1 MB line in view may cost more than a file of ordinary lines.
        const double times_small = sample == &kBundle && at_end ? 3 : 2;
        varnu::bench::print_goal_row(row, text,
                                     fmt::format("p95 <= {:.0f}x the 1 KB file's p50 ({:.1f} ms)",
                                                 times_small, times_small * small_p50),
                                     paint.p95 <= times_small * small_p50);
      }
      if (at_end) end_paint = paint;
    }
    if (sample == &kScript) {
      place_caret(app, true);
      const Burst burst = type_burst(painted, keys, file);
      const std::string row = "Typing at 10 keys a second, " + name + ", at the end";
      varnu::bench::print_goal_row(
          row, paint_text(burst.paint),
          fmt::format("p95 <= 2x the isolated keys' p95 ({:.1f} ms)", 2 * end_paint.p95),
          burst.paint.p95 <= 2 * end_paint.p95);
      varnu::bench::print_goal_row(
          row + ", last key",
          fmt::format("on disk {:.0f} ms after it was typed", burst.last_on_disk_ms), "<= 300 ms",
          burst.last_on_disk_ms <= 300);
    }
  }

  const std::string five_mb = read_bytes(files / kScript.source, std::size_t{5} * 1000 * 1000);
  const double bridge = bridge_write_ms(app, repository / "written.js", five_mb);
  const double plain = plain_write_ms(repository / "plain.js", five_mb);
  varnu::bench::print_goal_row(
      "write_file of 5 MB",
      fmt::format("bridge {:.1f} ms, write + fsync {:.1f} ms, ratio {:.2f}x", bridge, plain,
                  bridge / plain),
      "<= 3.0x", bridge / plain <= 3.0);
  return 0;
}
