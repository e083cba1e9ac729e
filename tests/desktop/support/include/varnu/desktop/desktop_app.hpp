#pragma once
// The desktop test fixture: the program under test in its real window under Xvfb, with a
// hermetic home, driven through WebKitWebDriver. It waits until the page of the application
// origin has loaded and the bridge is there; tests then run scripts in the page, call commands
// through window.__varnu.invoke, read the log and take screenshots into tests/artifacts/.

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "varnu/desktop/webdriver.hpp"
#include "varnu/test/environment.hpp"

namespace varnu::desktop {

// Where the desktop suites find the programs and put their screenshots (set by CMake).
std::filesystem::path varnu_binary();
std::filesystem::path bridge_probe_binary();
std::filesystem::path artifacts_dir();
// The program's data folder (the workspace) in a hermetic home.
std::filesystem::path app_data_dir(const test::HermeticHome& home);

struct Outcome {
  bool ok = false;  // the promise resolved (true) or rejected (false)
  Json value;       // the resolved value or the raw rejection value
};

class DesktopApp {
 public:
  // Files the program should find at start (a store, a desktop entry) go into the home in
  // `prepare`, which runs before the program starts.
  using Prepare = std::function<void(const test::HermeticHome&)>;
  explicit DesktopApp(const std::filesystem::path& binary, const Prepare& prepare = {});
  ~DesktopApp();

  const test::HermeticHome& home() const { return home_; }

  // Closes the window as the user does and waits until the program has ended, its exit work
  // (the stores' last save) done. Fails the test when it does not end within `kPatience`.
  void quit();
  // Asks the program to end as the system does when it shuts down (SIGTERM) and waits until it
  // has ended, as quit() does.
  void terminate();
  // Ends the program with SIGKILL, as a crash or a power cut would, with no exit work, and waits
  // until it is gone. `moment`, when given, returns when the kill is due; the program is found
  // before it runs, so that the signal follows at once.
  void kill(const std::function<void()>& moment = {});
  // Starts the program again in the same home, as the user does after quitting, and waits for
  // its page as the constructor does.
  void start();
  // One start (the driver's session and the page with the bridge) may take this long. A start
  // that fails or does not finish in time, as when the port the driver chose for the program is
  // taken meanwhile, is given up and tried again with a new driver, up to `kStartAttempts`
  // times; then the test ends with the last attempt's error.
  static constexpr std::chrono::seconds kStartPatience{45};
  static constexpr int kStartAttempts = 3;
  const WebDriverSession& session() const { return *session_; }

  // window.__varnu.invoke(command, args) in the page.
  Outcome invoke(const std::string& command, const Json& args = Json::object()) const;
  // A function body run in the page; its return value. Fails the test on a driver error.
  Json run(const std::string& script, const Json& args = Json::array()) const;
  // A function body whose last argument is the completion callback.
  Json run_async(const std::string& script, const Json& args = Json::array()) const;

  // What the user does, through the driver's own pointer and keyboard. Each waits until the
  // element that the XPath expression selects is there and takes the input, for at most
  // `kPatience` (the suite shares one display and every core), and fails the test otherwise.
  static constexpr std::chrono::seconds kPatience{60};
  void click(const std::string& xpath) const;
  void type(const std::string& xpath, const std::string& text) const;
  // Holds the keys down in order and lets them go in reverse, as a chord such as Control+End,
  // on whatever has the focus.
  void press(const std::vector<std::string>& chord) const;
  // Waits until `script` (a function body) returns true; false when the time ran out.
  bool wait_until(const std::string& script, const Json& args = Json::array(),
                  std::chrono::milliseconds limit = kPatience) const;
  // Waits until the page holds an element that the XPath expression selects; false when the
  // time ran out.
  bool shows(const std::string& xpath) const;
  // Whether the page holds such an element now, without waiting.
  bool holds(const std::string& xpath) const;

  // The workspace: the program's data folder in the hermetic home.
  std::filesystem::path app_data_dir() const;
  std::filesystem::path log_file() const;
  std::string log() const { return read_file(log_file()); }
  // Saves the window's page as tests/artifacts/<name>.png and returns the path.
  std::filesystem::path screenshot(const std::string& name) const;

 private:
  void wait_until_ended(const std::vector<pid_t>& programs);
  std::expected<void, std::string> start_once();
  // Starts the driver, or a new one in place of the current one, whose programs are killed.
  void start_driver();

  int drivers_given_up_ = 0;
  test::HermeticHome home_;
  std::filesystem::path binary_;
  std::unique_ptr<WebDriverServer> server_;
  std::unique_ptr<WebDriverSession> session_;
};

}  // namespace varnu::desktop
