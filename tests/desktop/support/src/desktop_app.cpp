/*
 * Runs the program under test through a WebDriver server and gives tests page steps and ways to
 * end the program. Construction checks the display, lets the test prepare the home, starts the
 * driver and then opens a session, replacing the driver when a start fails. Page steps go through
 * session_, mostly by retrying until the driver accepts them. quit(), terminate() and kill()
 * instead find the program among the driver's child processes and drop session_ once it has ended,
 * so start() has to open a new one before the next page step.
 */
#include "varnu/desktop/desktop_app.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "varnu/desktop/x11_windows.hpp"
#include "varnu/test/processes.hpp"
#include "x11_display.hpp"

namespace varnu::desktop {
namespace {

// Runs `attempt` until the driver accepts it or the time runs out; the last answer either
// way.
WebDriverReply retry(std::chrono::milliseconds limit,
                     const std::function<WebDriverReply()>& attempt) {
  // The time is checked only after an attempt, so even a zero limit gives one try, and a slow
  // attempt can run past the limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    WebDriverReply reply = attempt();
    if (reply.ok() || std::chrono::steady_clock::now() >= deadline) return reply;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// What is left until `deadline`, at least a millisecond.
std::chrono::milliseconds time_left(std::chrono::steady_clock::time_point deadline) {
  // The lower bound keeps a passed deadline from turning into a zero or negative limit: 250 ms
  // overdue still gives 1 ms.
  return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now()),
                  std::chrono::milliseconds(1));
}

// Whether the page holds an element that the XPath expression in the first argument selects.
constexpr const char* kHoldsElement = R"JS(
  return document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE,
                           null).singleNodeValue !== null;
)JS";

// The program needs a display to open its window; without one the driver would wait for it until
// the request times out.
void require_display() {
  // The connection is only a probe and closes again at once.
  if (open_display()) return;
  const char* name = std::getenv("DISPLAY");
  throw std::runtime_error(
      std::string("the desktop tests need an X display, and ") +
      (name ? "DISPLAY=" + std::string(name) + " cannot be opened" : "DISPLAY is not set") +
      ": run them under xvfb-run -a, as ./dev test does");
}

}  // namespace

std::filesystem::path varnu_binary() {
  return VARNU_BINARY;
}
std::filesystem::path bridge_probe_binary() {
  return VARNU_BRIDGE_PROBE_BINARY;
}
std::filesystem::path artifacts_dir() {
  return VARNU_ARTIFACTS_DIR;
}
std::filesystem::path app_data_dir(const test::HermeticHome& home) {
  return home.data_home() / VARNU_IDENTIFIER;
}

DesktopApp::DesktopApp(const std::filesystem::path& binary, const Prepare& prepare)
    : binary_(binary) {
  // The display check comes first so that a missing display fails here with a clear message.
  // `prepare` must run before the driver starts, since the program reads what it finds in the
  // home.
  require_display();
  if (prepare) prepare(home_);
  start_driver();
  start();
}

void DesktopApp::start_driver() {
  const auto log = home_.home() / "webdriver.log";
  if (server_) {
    // The programs are found as children of the driver, so they have to be killed while it still
    // runs. The session goes before the server because it holds a reference to it.
    for (pid_t program : test::child_processes(server_->pid())) ::kill(program, SIGKILL);
    session_.reset();
    server_.reset();
    // The new driver writes webdriver.log afresh; the given-up one's stays beside it.
    std::error_code ignored;
    // The counter keeps the logs of several given-up drivers apart: the first becomes
    // webdriver-given-up-0.log, the next webdriver-given-up-1.log. A failed rename must not stop
    // the restart, so its error is dropped.
    std::filesystem::rename(
        log, home_.home() / ("webdriver-given-up-" + std::to_string(drivers_given_up_++) + ".log"),
        ignored);
  }
  server_ = std::make_unique<WebDriverServer>(
      std::map<std::string, std::optional<std::string>>{{"VARNU_AUTOMATION", "1"}}, log);
}

std::expected<void, std::string> DesktopApp::start_once() {
  // One deadline covers both the session and the page load: what the session uses up is missing
  // from the wait for the page.
  const auto deadline = std::chrono::steady_clock::now() + kStartPatience;
  try {
    session_ = std::make_unique<WebDriverSession>(*server_, binary_, kStartPatience);
  } catch (const std::exception& error) {
    return std::unexpected(error.what());
  }
  const bool ready =
      wait_until("return document.readyState === 'complete' && typeof window.__varnu === 'object';",
                 Json::array(), time_left(deadline));
  if (!ready) {
    return std::unexpected("the page of " + binary_.string() +
                           " did not finish loading with the bridge");
  }
  return {};
}

void DesktopApp::start() {
  std::string failure;
  for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
    // The first attempt uses the driver that is already running; each later one gets a fresh
    // driver, so nothing left from the failed start carries over. Only the last failure is
    // reported.
    if (attempt > 1) start_driver();
    const auto started = start_once();
    if (started) return;
    failure = started.error();
  }
  throw std::runtime_error(failure + " (tried " + std::to_string(kStartAttempts) + " times)");
}

void DesktopApp::quit() {
  std::vector<pid_t> programs;
  for (pid_t program : test::child_processes(server_->pid())) {
    if (test::has_ended(program)) continue;
    const auto window = wait_for_window(program, std::chrono::seconds(5));
    // Only programs that took the close request are waited for; one without a window within five
    // seconds is passed over.
    if (window && request_close(*window)) programs.push_back(program);
  }
  ASSERT_FALSE(programs.empty()) << "no window of the program to close";
  wait_until_ended(programs);
}

void DesktopApp::terminate() {
  std::vector<pid_t> programs;
  for (pid_t program : test::child_processes(server_->pid())) {
    // A program that ended between the check and the signal makes ::kill fail and is not counted.
    if (!test::has_ended(program) && ::kill(program, SIGTERM) == 0) programs.push_back(program);
  }
  ASSERT_FALSE(programs.empty()) << "no program to end";
  wait_until_ended(programs);
}

void DesktopApp::kill(const std::function<void()>& moment) {
  std::vector<pid_t> programs;
  for (pid_t program : test::child_processes(server_->pid())) {
    if (!test::has_ended(program)) programs.push_back(program);
  }
  ASSERT_FALSE(programs.empty()) << "no program to kill";
  // The programs are listed before `moment` runs, so that the signals follow it with no search in
  // between.
  if (moment) moment();
  for (pid_t program : programs) ::kill(program, SIGKILL);
  wait_until_ended(programs);
}

void DesktopApp::wait_until_ended(const std::vector<pid_t>& programs) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // On a timeout the assertion returns from here and session_ stays; it is dropped only when every
  // listed program has ended.
  while (!std::ranges::all_of(programs, test::has_ended)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the program did not end";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  session_.reset();
}

DesktopApp::~DesktopApp() = default;

// The promise's outcome is turned into a plain object, so a rejected command comes back as ok =
// false rather than as a driver error. The markers "<undefined>" and "<Error> " keep apart what
// JSON cannot carry: undefined from null, and an Error object from a plain value.
Outcome DesktopApp::invoke(const std::string& command, const Json& args) const {
  const Json result = run_async(R"JS(
    const [command, args, done] = arguments;
    window.__varnu.invoke(command, args).then(
      (value) => done({ ok: true, value: value === undefined ? "<undefined>" : value }),
      (error) => done({ ok: false, value: error instanceof Error ? "<Error> " + error.message : error }));
  )JS",
                                Json::array({command, args}));
  // When the driver itself fails, its own error value arrives here. One without an "ok" member
  // also reads as false, by the defaults below.
  if (!result.is_object()) return {false, result};
  return {result.value("ok", false), result.value("value", Json())};
}

Json DesktopApp::run(const std::string& script, const Json& args) const {
  const WebDriverReply reply = session_->execute(script, args);
  // The expectation marks the test as failed but does not stop it; the caller then gets the
  // driver's error value in place of a result.
  EXPECT_TRUE(reply.ok()) << reply.value.dump();
  return reply.value;
}

Json DesktopApp::run_async(const std::string& script, const Json& args) const {
  const WebDriverReply reply = session_->execute_async(script, args);
  EXPECT_TRUE(reply.ok()) << reply.value.dump();
  return reply.value;
}

void DesktopApp::click(const std::string& xpath) const {
  const WebDriverReply reply = retry(kPatience, [&] {
    // The element is looked up anew on each try, because a reference goes stale when the page
    // replaces the element. Status 0 makes a missing element count as a refusal, so retry() goes
    // on.
    const auto element = session_->find_element(xpath);
    return element ? session_->click_element(*element) : WebDriverReply{0, "no such element"};
  });
  EXPECT_TRUE(reply.ok()) << "cannot click " << xpath << ": " << reply.value.dump();
}

void DesktopApp::type(const std::string& xpath, const std::string& text) const {
  const WebDriverReply reply = retry(kPatience, [&] {
    const auto element = session_->find_element(xpath);
    return element ? session_->send_keys(*element, text) : WebDriverReply{0, "no such element"};
  });
  EXPECT_TRUE(reply.ok()) << "cannot type into " << xpath << ": " << reply.value.dump();
}

void DesktopApp::press(const std::vector<std::string>& chord) const {
  // Keys go down in the given order and come up in reverse, as a hand does it: {Control, End}
  // becomes Control down, End down, End up, Control up.
  Json steps = Json::array();
  for (const auto& key : chord) steps.push_back({{"type", "keyDown"}, {"value", key}});
  for (auto key = chord.rbegin(); key != chord.rend(); ++key) {
    steps.push_back({{"type", "keyUp"}, {"value", *key}});
  }
  const WebDriverReply reply = session_->perform_actions(
      Json::array({{{"type", "key"}, {"id", "keyboard"}, {"actions", steps}}}));
  EXPECT_TRUE(reply.ok()) << "cannot press the keys: " << reply.value.dump();
}

bool DesktopApp::wait_until(const std::string& script, const Json& args,
                            std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const WebDriverReply reply = retry(limit, [&] {
    // A script that the driver holds back (while a page loads) counts against the same time.
    const WebDriverReply answer = session_->execute(script, args, time_left(deadline));
    // Only a boolean true ends the wait; a script that returns 1 or a text keeps it going. Any
    // other answer is given status 0, which retry() takes as not yet.
    return answer.ok() && answer.value == true ? answer : WebDriverReply{0, answer.value};
  });
  return reply.ok();
}

bool DesktopApp::shows(const std::string& xpath) const {
  // Waits for the element to appear, whereas holds() looks once and answers for this moment.
  return wait_until(kHoldsElement, Json::array({xpath}));
}

bool DesktopApp::holds(const std::string& xpath) const {
  return run(kHoldsElement, Json::array({xpath})) == true;
}

std::filesystem::path DesktopApp::app_data_dir() const {
  // The qualified name is needed: inside the class, the plain one finds this member, which takes
  // no home.
  return desktop::app_data_dir(home_);
}

std::filesystem::path DesktopApp::log_file() const {
  return home_.state_home() / VARNU_IDENTIFIER / "logs" / "Varnu.log";
}

std::filesystem::path DesktopApp::screenshot(const std::string& name) const {
  // The page's DOM is ready before its first frame is painted; wait for a few frames.
  run_async(R"JS(
    const done = arguments[arguments.length - 1];
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 100)));
  )JS");
  // The program paints without GPU compositing, which WebDriver's screenshot does not read; the
  // X server's copy of the window is what the user sees anyway.
  auto file = artifacts_dir() / (name + ".png");
  std::optional<X11Window> window;
  // The first child process that shows a window is the one captured; the others are not looked at.
  for (pid_t program : test::child_processes(server_->pid())) {
    window = wait_for_window(program, std::chrono::seconds(5));
    if (window) break;
  }
  EXPECT_TRUE(window && capture_window(*window, file)) << "no screenshot " << file;
  return file;
}

}  // namespace varnu::desktop
