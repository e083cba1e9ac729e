// Typing and saving in the real window, each against a baseline measured in the same run:
//   a key typed at the end of a 1 MB and a 5 MB file: time to the file on disk and to the first
//     paint of the window after it, as the X server sees it, against the same key in a 1 KB file
//     (the cost of the driver and the bridge). The goal, one frame (16 ms) at the 95th
//     percentile, is judged on the time from the page receiving the key (the event's own time
//     stamp) to that paint: what the driver takes to deliver a key is the same for every file and
//     no part of the editor's work.
//   write_file of 5 MB through the bridge  vs  write + fsync of the same bytes from C++
// The program runs in its real window under the display bench/run provides, in a fresh home.

#include <fcntl.h>
#include <sys/stat.h>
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

#include "painted_frames.hpp"
#include "varnu/desktop/desktop_app.hpp"

namespace {

namespace fs = std::filesystem;
using varnu::desktop::DesktopApp;
using varnu::desktop::Json;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 40;
constexpr int kWrites = 9;
constexpr const char* kRepository = "typingbench";

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto index =
      static_cast<std::size_t>(std::lround(share * static_cast<double>(values.size() - 1)));
  return values[std::min(index, values.size() - 1)];
}

// Lines of source-like text up to `bytes`.
std::string text_of_size(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 100);
  for (int line = 0; text.size() < bytes; ++line) {
    text += "const value" + std::to_string(line) + " = compute(" + std::to_string(line * 7) +
            ", \"some text to make the line as long as real code is\");\n";
  }
  text.resize(bytes - 1);
  text += '\n';
  return text;
}

// Opens `name` of the bench repository in the editor and puts the caret at its end.
void open_at_end(const DesktopApp& app, const std::string& name) {
  app.click("//nav[@aria-label='Activity bar']//button[@aria-label='Explorer']");
  app.click("//button[@data-path][normalize-space()='" + name + "']");
  app.wait_until(
      "const editor = document.querySelector('[data-view-for]:not([hidden]) .cm-content');"
      "return editor !== null && document.querySelector(\"[role=tab][aria-label='" +
      name + "']\") !== null;");
  app.click("//*[@data-view-for and not(@hidden)]//*[contains(@class,'cm-content')]");
  app.press({varnu::desktop::keys::kControl, varnu::desktop::keys::kEnd});
}

struct KeyTimes {
  std::vector<double> to_disk_ms;
  std::vector<double> to_frame_ms;
  std::vector<double> in_page_ms;  // from the key event to the paint
};

// The page notes when each key event arrives, and the editor's caret stops blinking. The page's
// own caret still blinks unseen and repaints the window every 0.6 s, but each key starts its
// period afresh and the next key follows within a few tens of milliseconds.
void watch_keys(const DesktopApp& app) {
  app.run(R"JS(
    window.__benchKeys = [];
    document.addEventListener('keydown', (event) => {
      window.__benchKeys.push(performance.timeOrigin + event.timeStamp);
    }, true);
    const still = document.createElement('style');
    still.textContent = '.cm-cursorLayer { animation: none !important; }';
    document.head.append(still);
  )JS");
}

// Types kKeys characters one at a time; for each, the time from sending the key to the file
// holding it on disk, and to the first paint of the window after the page got it.
KeyTimes type_keys(const DesktopApp& app, varnu::bench::PaintedFrames& painted,
                   const fs::path& file) {
  KeyTimes times;
  auto size = fs::file_size(file);
  for (int key = 0; key < kKeys; ++key) {
    const Json keys_before = app.run("return window.__benchKeys.length;");
    const double sent = varnu::bench::epoch_ms();
    const auto start = Clock::now();
    const auto reply = app.session().perform_actions(
        Json::array({{{"type", "key"},
                      {"id", "keyboard"},
                      {"actions", Json::array({{{"type", "keyDown"}, {"value", "x"}},
                                               {{"type", "keyUp"}, {"value", "x"}}})}}}));
    if (!reply.ok()) {
      std::fprintf(stderr, "the driver refused the key: %s\n", reply.value.dump().c_str());
      std::exit(1);
    }
    std::error_code error;
    while (fs::file_size(file, error) <= size || error) {
      if (Clock::now() - start > std::chrono::seconds(30)) {
        std::fprintf(stderr, "the key never reached %s\n", file.c_str());
        std::exit(1);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    times.to_disk_ms.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    size = fs::file_size(file);
    const double received =
        app.run("return window.__benchKeys[arguments[0]];", Json::array({keys_before}))
            .get<double>();
    const auto frame = painted.first_after(received, std::chrono::seconds(5));
    if (!frame) {
      std::fprintf(stderr, "the window was not painted after a key\n");
      std::exit(1);
    }
    times.to_frame_ms.push_back(*frame - sent);
    times.in_page_ms.push_back(*frame - received);
  }
  return times;
}

void report_typing(const char* name, const KeyTimes& ours, const KeyTimes& small) {
  const double disk = percentile(ours.to_disk_ms, 0.95);
  const double frame = percentile(ours.to_frame_ms, 0.95);
  std::printf(
      "%-34s key event to painted frame p50 %5.1f ms p95 %5.1f ms (goal p95 <= 16 ms; 1 KB file "
      "p95 "
      "%.1f ms)\n"
      "%-34s sent by the driver: to disk p50 %.1f p95 %.1f ms, to frame p50 %.1f p95 %.1f ms "
      "(1 KB file p95 %.1f / %.1f ms; ratio %.2fx / %.2fx)\n",
      name, percentile(ours.in_page_ms, 0.5), percentile(ours.in_page_ms, 0.95),
      percentile(small.in_page_ms, 0.95), "", percentile(ours.to_disk_ms, 0.5), disk,
      percentile(ours.to_frame_ms, 0.5), frame, percentile(small.to_disk_ms, 0.95),
      percentile(small.to_frame_ms, 0.95), disk / percentile(small.to_disk_ms, 0.95),
      frame / percentile(small.to_frame_ms, 0.95));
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
    if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      std::exit(1);
    }
    ::close(fd);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return percentile(times, 0.5);
}

// write_file of `bytes` (ASCII) through window.__varnu.invoke, timed in the page; the median.
double bridge_write_ms(const DesktopApp& app, const fs::path& file, std::size_t bytes) {
  const Json answer = app.run_async(R"JS(
    const [path, bytes, rounds, done] = arguments;
    const line = 'const value = compute(42, "some text to make the line as long as real code is");\n';
    const content = line.repeat(Math.ceil(bytes / line.length)).slice(0, bytes);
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
                                    Json::array({file.string(), bytes, kWrites}));
  if (!answer.contains("median")) {
    std::fprintf(stderr, "write_file failed: %s\n", answer.dump().c_str());
    std::exit(1);
  }
  return answer["median"].get<double>();
}

}  // namespace

int main() {
  const DesktopApp app(varnu::desktop::varnu_binary());
  const fs::path repository = app.app_data_dir() / kRepository;
  fs::create_directories(repository);
  std::ofstream(repository / "Gemfile") << "source \"https://rubygems.org\"\n";
  std::ofstream(repository / "small.txt") << text_of_size(1000);
  std::ofstream(repository / "one-mb.txt") << text_of_size(std::size_t{1000} * 1000);
  std::ofstream(repository / "five-mb.txt") << text_of_size(std::size_t{5} * 1000 * 1000);

  // The Git panel lists the repository the next time it is built; choosing it opens the Explorer.
  app.click("//nav[@aria-label='Activity bar']//button[@aria-label='Explorer']");
  app.click("//nav[@aria-label='Activity bar']//button[@aria-label='Git']");
  app.click("//*[@aria-label='Repositories']//button[normalize-space()='" +
            std::string(kRepository) + "']");

  watch_keys(app);
  varnu::bench::PaintedFrames painted;
  open_at_end(app, "small.txt");
  const KeyTimes small = type_keys(app, painted, repository / "small.txt");
  open_at_end(app, "one-mb.txt");
  report_typing("typing at the end of a 1 MB file",
                type_keys(app, painted, repository / "one-mb.txt"), small);
  open_at_end(app, "five-mb.txt");
  report_typing("typing at the end of a 5 MB file",
                type_keys(app, painted, repository / "five-mb.txt"), small);

  constexpr std::size_t kFiveMb = std::size_t{5} * 1000 * 1000;
  const double bridge = bridge_write_ms(app, repository / "written.txt", kFiveMb);
  const double plain = plain_write_ms(repository / "plain.txt", text_of_size(kFiveMb));
  std::printf("%-34s ours %8.1f ms   %-22s %8.1f ms   ratio %5.2fx (goal <= 2.0x)\n",
              "write_file of 5 MB, bridge", bridge, "write + fsync", plain, bridge / plain);
  return 0;
}
