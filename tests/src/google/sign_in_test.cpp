// Google sign-in through the command table, with the loopback listener on its real ports, the fake
// Google behind the exchange and the profile, and this test in the browser's part.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "src/app/dispatch_command.hpp"
#include "src/google/commands.hpp"
#include "src/google/redirect_listener.hpp"
#include "src/google/redirect_query.hpp"
#include "src/manifest/settings.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/loopback_port.hpp"
#include "zentrova/network/http.hpp"
#include "zentrova/network/url.hpp"
#include "zentrova/test/google_session.hpp"
#include "zentrova/test/log_capture.hpp"

namespace varnu::google {
namespace {

using shell::Json;
namespace network = zentrova::network;

const Json kUnauthorized = {{"error_code", 100}, {"message", "Unauthorized access."}};

// Another program listening on a loopback port.
class HeldPort {
 public:
  explicit HeldPort(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = test::loopback_address(port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 1) != 0) {
      ::close(fd_);
      throw std::runtime_error("cannot hold port " + std::to_string(port));
    }
  }
  ~HeldPort() { ::close(fd_); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

 private:
  int fd_;
};

struct Visit {
  int status = 0;  // 0 when nothing answered
  std::string content_type;
  std::string body;
  std::string failure;
};

// The browser: one request, its answer or why there was none.
Visit visit(const std::string& url, network::Method method = network::Method::Get) {
  auto client = network::HttpClient::create();
  auto response = client->send(network::Request(method, url));
  if (!response) return Visit{0, {}, {}, response.error().description};
  const std::string* type = response->find_header("Content-Type");
  return Visit{response->status, type ? *type : "", response->body, {}};
}

// Connects the socket `fd` to the loopback port; throws when the connection is refused.
void connect_to(int fd, std::uint16_t port) {
  const sockaddr_in address = test::loopback_address(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
}

// A browser's request with exactly the bytes of `target` (which a browser would have encoded).
// Its socket is made first, so that it can connect when the process has no descriptor to spare.
class RawRequest {
 public:
  RawRequest() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Only a guard against a test that would otherwise hang: the answer comes long before.
    const timeval limit{60, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  ~RawRequest() { ::close(fd_); }
  RawRequest(const RawRequest&) = delete;
  RawRequest& operator=(const RawRequest&) = delete;

  void send(std::uint16_t port, std::string_view target) const {
    connect_to(fd_, port);
    const std::string request =
        "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      throw std::runtime_error("cannot send the request");
    }
  }

  // What comes back until the listener closes the connection.
  std::string answer() const {
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer;
  }

 private:
  int fd_;
};

// A local program that opens connection after connection to the listener and never sends a byte.
class SilentConnections {
 public:
  SilentConnections(std::uint16_t port, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      fds_.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
      connect_to(fds_.back(), port);
    }
  }
  ~SilentConnections() {
    for (const int fd : fds_) ::close(fd);
  }
  SilentConnections(const SilentConnections&) = delete;
  SilentConnections& operator=(const SilentConnections&) = delete;

 private:
  std::vector<int> fds_;
};

std::size_t open_descriptors() {
  const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

std::size_t thread_count() {
  const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

class GoogleSignInTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Nothing that buys or proves a sign-in ever reaches the log.
    secrets_.push_back(session_.google.options().client_secret);
    for (const auto& line : log_.lines()) {
      for (const auto& secret : secrets_) {
        EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
      }
    }
  }

  test::Answer call(const std::string& command, Json args = Json::object()) {
    test::Call invocation(command, std::move(args));
    EXPECT_TRUE(dispatch_command(app_, invocation.invocation()));
    return invocation.wait();
  }

  std::uint16_t start_server() {
    const test::Answer port = call("start_server");
    EXPECT_TRUE(port.ok) << port.value;
    return port.value.get<std::uint16_t>();
  }

  std::string consent_url(const std::string& redirect_uri) {
    const test::Answer url = call("get_consent_url", {{"redirectUri", redirect_uri}});
    EXPECT_TRUE(url.ok) << url.value;
    return url.value.get<std::string>();
  }

  // What Google's consent page does when the user agrees: a fresh code for the sign-in's
  // challenge and redirect URI, and the browser sent to that URI with the code and the state.
  std::string agree(const std::string& url, const std::string& extra = "") {
    std::map<std::string, std::string> query;
    for (auto& [key, value] : form_pairs(url.substr(url.find('?') + 1))) query[key] = value;
    const std::string code =
        session_.google.issue_code(query["code_challenge"], query["redirect_uri"]);
    secrets_.insert(secrets_.end(), {code, query["state"]});
    return query["redirect_uri"] + "/?state=" + query["state"] + "&code=" + code +
           "&scope=email+profile&authuser=0&prompt=consent" + extra;
  }

  static std::string code_of(const std::string& redirect) {
    auto pairs = form_pairs(redirect.substr(redirect.find('?') + 1));
    return *first_value(pairs, "code");
  }

  bool refused(std::uint16_t port) {
    return visit("http://127.0.0.1:" + std::to_string(port) + "/").status == 0;
  }

  test::HermeticHome home_;
  zentrova::test::GoogleSession session_;
  zentrova::test::LogCapture log_;
  std::vector<std::string> secrets_;
  // Last, so that its listeners stop first.
  test::FakeApp app_{std::string(manifest::kIdentifier)};
};

TEST_F(GoogleSignInTest, FromConsentPageToProfile) {
  ASSERT_EQ(start_server(), 8000);
  const std::string url = consent_url("http://127.0.0.1:8000");
  const auto& google = session_.google.options();
  const std::string start = session_.google.origin() + "/o/oauth2/auth?client_id=" +
                            network::percent_encode(google.client_id) +
                            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A8000&scope=email%20profile"
                            "&response_type=code&access_type=offline&state=";
  EXPECT_EQ(url.substr(0, start.size()), start);
  EXPECT_TRUE(url.ends_with("&code_challenge_method=S256")) << url;
  EXPECT_NE(url.find("&code_challenge="), std::string::npos) << url;

  const std::string redirect = agree(url, "&iss=https%3A%2F%2Faccounts.google.com&hd=x.io");
  const Visit done = visit(redirect);
  EXPECT_EQ(done.status, 200);
  EXPECT_EQ(done.content_type, "text/html; charset=utf-8");
  for (
      const std::string text :
      {"<title>Done!</title>", "<h1>Done!</h1>",
       R"(<p>You can close this window. You can <a href="varnu://">open the app</a>.</p>)",
       R"html(<p>If you are not redirected, <a href="javascript:window.close()">click here</a>.</p>)html",
       "body { font-family: sans-serif; text-align: center; padding: 50px; }",
       "h1 { color: #333; }", "p { font-size: 20px; color: #666; }",
       "a { color: #007BFF; text-decoration: none; }", "a:hover { text-decoration: underline; }"}) {
    EXPECT_NE(done.body.find(text), std::string::npos) << text;
  }
  EXPECT_TRUE(refused(8000));

  ASSERT_TRUE(app_.wait_for_events(1));
  const auto events = app_.emitted();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].first, "oauth_redirect_uri");
  EXPECT_EQ(events[0].second.dump(), R"({"code":")" + code_of(redirect) +
                                         R"(","scope":"email profile","authuser":0,)"
                                         R"("prompt":"consent"})");

  // The page's part: the code for the tokens, the token for the profile.
  const test::Answer token = call("get_token", {{"oauthRedirect", events[0].second}});
  ASSERT_TRUE(token.ok) << token.value;
  const std::string access_token = token.value["access_token"];
  secrets_.push_back(access_token);
  const auto exchange = session_.google.requests().back();
  EXPECT_NE(exchange.body.find(R"(,"redirect_uri":"http://127.0.0.1:8000"})"), std::string::npos)
      << exchange.body;
  const test::Answer profile = call("get_profile", {{"accessToken", access_token}});
  ASSERT_TRUE(profile.ok) << profile.value;
  EXPECT_EQ(profile.value["email"], google.profile.email);
  EXPECT_EQ(profile.value.dump().find(R"({"id":)"), 0U);

  // A code is exchanged once, and what the program refuses never reaches Google.
  const std::size_t sent = session_.google.requests().size();
  EXPECT_EQ(call("get_token", {{"oauthRedirect", events[0].second}}).value, kUnauthorized);
  EXPECT_EQ(session_.google.requests().size(), sent);

  const auto lines = log_.messages(varnu::log::Level::Debug);
  for (const std::string line :
       {"Received URL: http://127.0.0.1:8000/", "scope = email profile", "authuser = 0",
        "prompt = consent", "iss = https://accounts.google.com", "hd = x.io", "Emitted event."}) {
    EXPECT_NE(std::ranges::find(lines, line), lines.end()) << line;
  }
}

// An exchange that never reached Google leaves the code with its verifier for the page's next
// try; the answer Google gives then spends it.
TEST_F(GoogleSignInTest, AnExchangeThatFailedOnTheNetworkCanBeTriedAgain) {
  const std::uint16_t port = start_server();
  const Visit done = visit(agree(consent_url("http://127.0.0.1:" + std::to_string(port))));
  ASSERT_EQ(done.status, 200);
  ASSERT_TRUE(app_.wait_for_events(1));
  const Json redirect = app_.emitted()[0].second;
  const Json network_error = {
      {"error_code", 2},
      {"message", "Network error. Please check your internet connection and try again."}};
  {
    // Google's token address, with nothing listening there.
    const test::ScopedEnv unreachable(
        "VARNU_GOOGLE_TOKEN_ORIGIN",
        "http://127.0.0.1:" + std::to_string(test::free_loopback_port()));
    EXPECT_EQ(call("get_token", {{"oauthRedirect", redirect}}).value, network_error);
  }
  const test::Answer token = call("get_token", {{"oauthRedirect", redirect}});
  ASSERT_TRUE(token.ok) << token.value;
  secrets_.push_back(token.value["access_token"]);
  EXPECT_EQ(log_.messages(varnu::log::Level::Error).size(), 1U) << "the one failed exchange";
  EXPECT_EQ(call("get_token", {{"oauthRedirect", redirect}}).value, kUnauthorized);
}

// The listener answers this machine's loopback address only: 127.0.0.2 reaches every socket
// bound to all addresses (it is on the loopback device too), and is refused.
TEST_F(GoogleSignInTest, TheListenerTakesConnectionsOn127001Only) {
  const std::uint16_t port = start_server();
  const auto connects = [port](const char* address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target = test::loopback_address(port);
    ::inet_pton(AF_INET, address, &target.sin_addr);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    const int error = errno;
    ::close(fd);
    return connected ? std::string("connected") : std::string(std::strerror(error));
  };
  EXPECT_EQ(connects("127.0.0.2"), "Connection refused");
  EXPECT_EQ(connects("127.0.0.1"), "connected");
}

TEST_F(GoogleSignInTest, TheFirstFreePortServesAndTheExchangeNamesIt) {
  {
    HeldPort other(8000);
    ASSERT_EQ(start_server(), 8001);
  }
  const std::string redirect = agree(consent_url("http://localhost:8001"));
  ASSERT_EQ(visit(redirect).status, 200);
  ASSERT_TRUE(app_.wait_for_events(1));
  const test::Answer token = call("get_token", {{"oauthRedirect", app_.emitted()[0].second}});
  EXPECT_TRUE(token.ok) << token.value;
  secrets_.push_back(token.value.value("access_token", "none"));
  EXPECT_NE(
      session_.google.requests().back().body.find(R"(,"redirect_uri":"http://localhost:8001"})"),
      std::string::npos);
}

TEST_F(GoogleSignInTest, WithEveryPortTakenTheSystemsTextComesBackAndNoThreadStays) {
  HeldPort a(8000), b(8001), c(8002), d(8003);
  const std::size_t threads = thread_count();
  EXPECT_EQ(google::start_server(app_), std::unexpected<std::string>("Address already in use"));
  EXPECT_EQ(thread_count(), threads);
  const test::Answer refused_call = call("start_server");
  EXPECT_FALSE(refused_call.ok);
  EXPECT_EQ(refused_call.value, "Address already in use");
}

TEST_F(GoogleSignInTest, ARequestThatIsNotTheRedirectIsAnsweredNotFoundAndTheWaitGoesOn) {
  ASSERT_EQ(start_server(), 8000);
  const std::string other_sign_in = agree(consent_url("http://127.0.0.1:8001"));
  const std::string redirect = agree(consent_url("http://127.0.0.1:8000"));
  const std::string code = code_of(redirect);
  const std::string state_and_code = redirect.substr(redirect.find('?'));
  struct Case {
    std::string name;
    std::string url;
    network::Method method = network::Method::Get;
  };
  const Case cases[] = {
      {"a favicon", "http://127.0.0.1:8000/favicon.ico"},
      {"another path", "http://127.0.0.1:8000/other" + state_and_code},
      {"neither code nor error", "http://127.0.0.1:8000/?scope=s&authuser=0&prompt=p"},
      {"no state", "http://127.0.0.1:8000/?code=" + code + "&scope=s&authuser=0&prompt=p"},
      {"a wrong state",
       "http://127.0.0.1:8000/?state=forged&code=" + code + "&scope=s&authuser=0&prompt=p"},
      {"the state of a sign-in for another port",
       "http://127.0.0.1:8000" + other_sign_in.substr(other_sign_in.find("/?"))},
      {"no query", "http://127.0.0.1:8000/"},
      {"a POST", redirect, network::Method::Post},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Visit answer = visit(c.url, c.method);
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, "Not Found");
  }
  EXPECT_TRUE(app_.emitted().empty());

  ASSERT_EQ(visit(redirect).status, 200);
  ASSERT_TRUE(app_.wait_for_events(1));
  EXPECT_EQ(app_.emitted().size(), 1U);
  EXPECT_EQ(app_.emitted()[0].second["code"], code);
  EXPECT_TRUE(refused(8000));
}

TEST_F(GoogleSignInTest, ARedirectOfItsSignInThatCarriesNoCodeEndsTheWaitWithoutAnEvent) {
  struct Case {
    std::string name;
    std::string query;
    std::string logged;
  };
  const Case cases[] = {
      {"Google's refusal", "&error=access_denied", "error = access_denied"},
      {"an authuser that is no number", "&code=c1&scope=s&authuser=abc&prompt=p",
       "The redirect carries no sign-in: `authuser` is not a 32-bit integer: abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(start_server(), 8000);
    const std::string url = consent_url("http://127.0.0.1:8000");
    const std::string state = *first_value(form_pairs(url.substr(url.find('?') + 1)), "state");
    secrets_.push_back(state);
    const Visit answer = visit("http://127.0.0.1:8000/?state=" + state + c.query);
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.body.find("<h1>Done!</h1>"), std::string::npos);
    EXPECT_TRUE(refused(8000));
    EXPECT_TRUE(log_.contains(c.logged));
  }
  EXPECT_TRUE(app_.emitted().empty());
}

TEST_F(GoogleSignInTest, SignInsLeftWaitingGiveWayToANewOne) {
  for (std::uint16_t port : {8000, 8001, 8002, 8003}) EXPECT_EQ(start_server(), port);
  // Every port is held by a sign-in nobody finished: the oldest gives its port up.
  ASSERT_EQ(start_server(), 8000);
  EXPECT_FALSE(refused(8001));
  const std::string redirect = agree(consent_url("http://127.0.0.1:8000"));
  EXPECT_EQ(visit(redirect).status, 200);
  EXPECT_TRUE(app_.wait_for_events(1));
}

TEST(RedirectListener, EndsWhenItsTimeIsUpAndFreesItsPort) {
  bool offered = false;
  auto listener = RedirectListener::start(
      {{8003}, "page", std::chrono::milliseconds(1), [&](std::uint16_t, std::string_view) {
         offered = true;
         return true;
       }});
  ASSERT_TRUE(listener) << listener.error();
  (*listener)->wait();
  EXPECT_TRUE((*listener)->ended());
  EXPECT_EQ(visit("http://127.0.0.1:8003/").status, 0);
  EXPECT_FALSE(offered);
}

TEST(RedirectListener, SilentConnectionsTakeOnlyAFewOfTheProgramsDescriptors) {
  auto listener = RedirectListener::start(
      {{8002}, "page", std::chrono::minutes(10), [](std::uint16_t, std::string_view target) {
         return target == "/?good";
       }});
  ASSERT_TRUE(listener) << listener.error();
  const std::size_t before = open_descriptors();
  constexpr std::size_t kSilent = 200;
  const SilentConnections silent(8002, kSilent);
  // The browser comes after them all and is still answered; by then the listener has taken every
  // silent connection, and each one it still held would be one descriptor of the program's more.
  EXPECT_EQ(visit("http://127.0.0.1:8002/?good").status, 200);
  EXPECT_LT(open_descriptors() - before, kSilent + 50);
}

// A local program that asks for long paths over and over grows the log by little each time.
TEST(RedirectListener, TurnedAwayPathsAreLoggedCutShort) {
  zentrova::test::LogCapture log;
  auto listener = RedirectListener::start(
      {{8003}, "page", std::chrono::minutes(10), [](std::uint16_t, std::string_view) {
         return false;
       }});
  ASSERT_TRUE(listener) << listener.error();
  const std::string a199(199, 'a');
  const std::string accented = "\xc3\xa9";  // two bytes, never split
  const std::pair<std::string, std::string> cases[] = {
      {"/favicon.ico?size=16", "/favicon.ico"},
      {"/" + a199 + "?q=1", "/" + a199},
      {"/" + a199 + "b", "/" + a199 + "..."},
      {"/" + std::string(12000, 'x'), "/" + std::string(199, 'x') + "..."},
      {"/" + std::string(197, 'a') + accented + "z",
       "/" + std::string(197, 'a') + accented + "..."},
      {"/" + std::string(198, 'a') + accented + "z", "/" + std::string(198, 'a') + "..."},
  };
  std::vector<std::string> expected;
  for (const auto& [target, logged] : cases) {
    const RawRequest request;
    request.send(8003, target);
    EXPECT_TRUE(request.answer().starts_with("HTTP/1.1 404 ")) << target.size();
    expected.push_back("Not the awaited request: GET " + logged);
  }
  EXPECT_EQ(log.messages(log::Level::Debug), expected);
}

// Out of descriptors, the listener cannot take the connection waiting for it; it pauses between
// tries instead of trying again at once, and takes the connection once descriptors are free.
TEST(RedirectListener, OutOfDescriptorsItPausesBetweenTries) {
  zentrova::test::LogCapture log;
  auto listener = RedirectListener::start(
      {{8001}, "page", std::chrono::minutes(10), [](std::uint16_t, std::string_view target) {
         return target == "/?good";
       }});
  ASSERT_TRUE(listener) << listener.error();
  const auto errors = [&log] { return log.messages(log::Level::Error).size(); };
  const RawRequest browser;
  // Every descriptor the process may have is taken, the lowest free ones included; the browser
  // arrives then.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit lowered = before;
  lowered.rlim_cur = std::min<rlim_t>(before.rlim_cur, 1024);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;) taken.push_back(fd);
  browser.send(8001, "/?good");
  // The listener's first failures, with its pauses between them: tried again at once instead, it
  // would have failed thousands of times by the time the fourth failure is seen.
  for (int wait = 0; errors() < 4 && wait < 12000; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (const int fd : taken) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  const std::string answer = browser.answer();
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer;
  const auto failures = log.messages(log::Level::Error);
  ASSERT_FALSE(failures.empty());
  EXPECT_EQ(failures.front(), "Failed to accept a connection: Too many open files");
  // Tried again at once, it fails many thousand times a second.
  EXPECT_LT(failures.size(), 20U);
}

}  // namespace
}  // namespace varnu::google
