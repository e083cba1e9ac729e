#pragma once
// A small W3C WebDriver client over HTTP for WebKitWebDriver (Debian's webkit2gtk-driver): the
// driver is started on a free loopback port and launches the program under test, which drives
// its own web view when VARNU_AUTOMATION=1.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "varnu/desktop/child_process.hpp"

namespace varnu::desktop {

using Json = nlohmann::json;

// Keys that have no character of their own, as the driver names them.
namespace keys {
inline constexpr const char* kControl = "\uE009";
inline constexpr const char* kEnd = "\uE010";
}  // namespace keys

// An answer of the driver: the "value" member, or the driver's error.
// How long one request to the driver may take unless it says otherwise.
inline constexpr std::chrono::seconds kRequestLimit{120};

struct WebDriverReply {
  long status = 0;
  Json value;
  bool ok() const { return status >= 200 && status < 300; }
};

class WebDriverServer {
 public:
  // Starts /usr/bin/WebKitWebDriver; the programs it launches inherit `env` on top of the test's
  // own environment.
  WebDriverServer(const std::map<std::string, std::optional<std::string>>& env,
                  const std::filesystem::path& log_file);
  const std::string& url() const { return url_; }
  pid_t pid() const { return process_->pid(); }
  // A reply with status 0 when the driver gave no answer within `limit`.
  WebDriverReply request(const std::string& method, const std::string& path,
                         const Json& body = nullptr,
                         std::chrono::milliseconds limit = kRequestLimit) const;

 private:
  std::string url_;
  std::unique_ptr<ChildProcess> process_;
};

class WebDriverSession {
 public:
  // Has the driver start `binary` and connect to it; throws when it did not within `limit`.
  WebDriverSession(const WebDriverServer& server, const std::filesystem::path& binary,
                   std::chrono::milliseconds limit = kRequestLimit);
  ~WebDriverSession();
  WebDriverSession(const WebDriverSession&) = delete;
  WebDriverSession& operator=(const WebDriverSession&) = delete;

  // Runs `script` as a function body with `args`; returns what it returns.
  WebDriverReply execute(const std::string& script, const Json& args = Json::array(),
                         std::chrono::milliseconds limit = kRequestLimit) const;
  // Runs `script` with a completion callback as its last argument; returns what it passes.
  WebDriverReply execute_async(const std::string& script, const Json& args = Json::array()) const;
  // The first element that the XPath expression selects: its driver reference, or none.
  std::optional<std::string> find_element(const std::string& xpath) const;
  // The driver's own pointer click and key presses on an element, as real input events.
  WebDriverReply click_element(const std::string& element) const;
  WebDriverReply send_keys(const std::string& element, const std::string& text) const;
  // A sequence of input actions (keyboard or pointer) for the focused page; every key and button
  // still held afterwards is let go.
  WebDriverReply perform_actions(const Json& sources) const;
  // Asks for the window to take this outer size, as a user dragging its corner.
  WebDriverReply set_window_size(int width, int height) const;
  // Closes the window as a user would; the program then ends.
  WebDriverReply close_window() const;

 private:
  WebDriverReply command(const std::string& method, const std::string& path,
                         const Json& body = nullptr,
                         std::chrono::milliseconds limit = kRequestLimit) const;

  const WebDriverServer& server_;
  std::string id_;
};

}  // namespace varnu::desktop
