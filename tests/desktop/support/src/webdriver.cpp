/*
 * Starts a WebKitWebDriver process and speaks the W3C WebDriver protocol to it over HTTP with
 * libcurl. WebDriverServer owns the process and its address and turns an HTTP exchange into a
 * WebDriverReply; WebDriverSession opens a session there, keeps the id and sends its commands
 * below that id. Both constructors throw when they cannot get going, whereas later commands report
 * failure through the reply, which the caller has to check. A session sends a last request when it
 * is destroyed, so the server must outlive it.
 */
#include "varnu/desktop/webdriver.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "varnu/test/loopback_port.hpp"

namespace varnu::desktop {
namespace {

constexpr const char* kDriver = "/usr/bin/WebKitWebDriver";

// libcurl may deliver one response in several pieces, hence the append. Returning any number other
// than the bytes received would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

WebDriverServer::WebDriverServer(const std::map<std::string, std::optional<std::string>>& env,
                                 const std::filesystem::path& log_file) {
  // Another program may take the free port before the driver binds it; the driver then ends at
  // once, and the next port is tried. Only a driver that is still ours counts as ready.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = test::free_loopback_port();
    url_ = "http://127.0.0.1:" + std::to_string(port);
    process_ = std::make_unique<ChildProcess>(ChildOptions{
        {kDriver, "--host=127.0.0.1", "--port=" + std::to_string(port)}, env, log_file, log_file});
    // Each attempt has its own 20 seconds, so a driver that runs but does not answer takes about
    // 100 seconds over five attempts before the exception.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && process_->running()) {
      if (request("GET", "/status").ok() && process_->running()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  throw std::runtime_error("WebKitWebDriver did not start; see " + log_file.string());
}

// A failed or timed-out transfer does not throw: the reply keeps its initial status, which the
// session constructor recognizes as 0, meaning that no answer came.
WebDriverReply WebDriverServer::request(const std::string& method, const std::string& path,
                                        const Json& body, std::chrono::milliseconds limit) const {
  CURL* curl = curl_easy_init();
  std::string response;
  const std::string payload = body.is_null() ? std::string() : body.dump();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  const std::string address = url_ + path;
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // libcurl takes a timeout of 0 as no limit at all, so a limit of zero or less becomes 1 ms.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(limit.count())));
  // libcurl does not copy this buffer, so payload has to live until the transfer is over. A body
  // given with another method is not sent.
  if (method == "POST") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
  WebDriverReply reply;
  if (curl_easy_perform(curl) == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // With false as the last argument, malformed JSON yields a discarded value instead of an
    // exception. WebDriver wraps results in a "value" member, which is unwrapped here; anything
    // else is passed on whole.
    const Json parsed = Json::parse(response, nullptr, false);
    reply.value = parsed.is_object() && parsed.contains("value") ? parsed["value"] : parsed;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

WebDriverSession::WebDriverSession(const WebDriverServer& server,
                                   const std::filesystem::path& binary,
                                   std::chrono::milliseconds limit)
    : server_(server) {
  const Json capabilities = {
      {"capabilities",
       {{"alwaysMatch",
         {{"webkitgtk:browserOptions", {{"binary", binary.string()}, {"args", Json::array()}}}}}}}};
  // The driver launches the program while it handles this request, so the caller's limit has to
  // cover the program's start.
  const WebDriverReply reply = server_.request("POST", "/session", capabilities, limit);
  if (reply.status == 0) {
    throw std::runtime_error("no WebDriver session: the driver did not start " + binary.string() +
                             " within " + std::to_string(limit.count()) + " ms");
  }
  if (!reply.ok() || !reply.value.is_object() || !reply.value.contains("sessionId")) {
    throw std::runtime_error("no WebDriver session: " + reply.value.dump());
  }
  id_ = reply.value["sessionId"].get<std::string>();
}

WebDriverSession::~WebDriverSession() {
  // If the constructor throws, this destructor does not run, so id_ has been filled in by the time
  // it is used here.
  command("DELETE", "");
}

WebDriverReply WebDriverSession::command(const std::string& method, const std::string& path,
                                         const Json& body, std::chrono::milliseconds limit) const {
  // The path starts with a slash, or is empty to address the session itself, as the destructor
  // does.
  return server_.request(method, "/session/" + id_ + path, body, limit);
}

WebDriverReply WebDriverSession::execute(const std::string& script, const Json& args,
                                         std::chrono::milliseconds limit) const {
  // The script sees the entries of args as arguments[0], arguments[1] and so on, and hands back a
  // result with return.
  return command("POST", "/execute/sync", {{"script", script}, {"args", args}}, limit);
}

WebDriverReply WebDriverSession::execute_async(const std::string& script, const Json& args) const {
  // An asynchronous script finishes by calling the callback that WebDriver adds as its last
  // argument, not by returning.
  return command("POST", "/execute/async", {{"script", script}, {"args", args}});
}

std::optional<std::string> WebDriverSession::find_element(const std::string& xpath) const {
  // The W3C name of the member that holds an element reference.
  constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";
  const WebDriverReply reply = command("POST", "/element", {{"using", "xpath"}, {"value", xpath}});
  // No match and a failed request look the same to the caller: both give an empty result.
  if (!reply.ok() || !reply.value.is_object() || !reply.value.contains(kElementKey)) {
    return std::nullopt;
  }
  return reply.value[kElementKey].get<std::string>();
}

WebDriverReply WebDriverSession::click_element(const std::string& element) const {
  // WebDriver expects a JSON object as the body of a POST, even when there is nothing to say.
  return command("POST", "/element/" + element + "/click", Json::object());
}

WebDriverReply WebDriverSession::send_keys(const std::string& element,
                                           const std::string& text) const {
  return command("POST", "/element/" + element + "/value", {{"text", text}});
}

WebDriverReply WebDriverSession::perform_actions(const Json& sources) const {
  const WebDriverReply reply = command("POST", "/actions", {{"actions", sources}});
  // Releases keys and buttons the actions left pressed, such as a held Control, which would
  // otherwise affect later input. It runs even if the actions failed, and the caller gets the
  // reply to the actions themselves.
  command("DELETE", "/actions");
  return reply;
}

WebDriverReply WebDriverSession::set_window_size(int width, int height) const {
  return command("POST", "/window/rect", {{"width", width}, {"height", height}});
}

WebDriverReply WebDriverSession::close_window() const {
  return command("DELETE", "/window");
}

}  // namespace varnu::desktop
