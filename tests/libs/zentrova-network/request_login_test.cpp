// The sign-in pipeline against the fake platform: no probe, and statuses of its own.

#include <gtest/gtest.h>

#include "zentrova/network/network.hpp"
#include "zentrova/network/url.hpp"
#include "zentrova/test/log_capture.hpp"
#include "zentrova/test/platform_session.hpp"
#include "zentrova/test/printers.hpp"

namespace zentrova::network {
namespace {

using model::ErrorCode;
using model::ErrorResponse;
using varnu::log::Level;

// The rows that fail and the offline test expect this same value, so the caller cannot tell a
// refused status from a broken connection; only the log can differ.
const ErrorResponse kNetworkError{
    ErrorCode::NetworkError, "Network error. Please check your internet connection and try again."};

// GoogleTest builds a new fixture object for each test, so accounts, scripted answers and recorded
// requests start afresh there, while rows inside one test share them.
class RequestLoginTest : public ::testing::Test {
 protected:
  Request sign_in() {
    Request request(Method::Post, build_login_url(Environment::Dev, default_credentials()));
    request.json_body(nlohmann::ordered_json{{"user", {{"email", "a@b.c"}, {"password", "pw"}}}});
    request.header("User-agent", "zentrova-cli");
    return request;
  }

  test::PlatformSession session_;
  test::LogCapture log_;
};

// On 200 the Authorization header decides: present, even empty, it gives Ready; absent, it gives
// NotFound whatever the body holds. A 404 is NotFound too, and a 422 is Incomplete only for the
// codes 1001 and 1003. The other rows end in the network error.
TEST_F(RequestLoginTest, AnswersMapToAnAccountStatus) {
  struct Case {
    std::string_view label;
    // Status, headers and body, then an optional flag that cuts the body short.
    fake::Answer answer;
    std::expected<std::string, ErrorResponse> written;  // the page's JSON of the status
    std::optional<std::string> error_line;              // prefix of the one Error line, if any
  };
  // The same body goes out under 200, 404 and 401, which shows that the status decides and not the
  // error code: the first two give NotFound, the last the network error.
  const std::string error_body = R"({"error_code":1000,"message":"Email not found."})";
  const Case cases[] = {
      {"token",
       {200, {{"Authorization", "abc.def"}}, ""},
       R"({"Ready":{"access_token":"abc.def"}})",
       {}},
      {"lower-case name, Bearer kept",
       {200, {{"authorization", "Bearer x y"}}, "{}"},
       R"({"Ready":{"access_token":"Bearer x y"}})",
       {}},
      {"first of two",
       {200, {{"AUTHORIZATION", "one"}, {"Authorization", "two"}}, ""},
       R"({"Ready":{"access_token":"one"}})",
       {}},
      {"tab inside",
       {200, {{"Authorization", "a\tb"}}, ""},
       R"({"Ready":{"access_token":"a\tb"}})",
       {}},
      {"empty token", {200, {{"Authorization", ""}}, ""}, R"({"Ready":{"access_token":""}})", {}},
      {"non-ASCII token",
       {200, {{"Authorization", "caf\xC3\xA9"}}, ""},
       std::unexpected(kNetworkError),
       {}},
      {"no header, error body", {200, {}, error_body}, R"("NotFound")", {}},
      {"no header, other JSON",
       {200, {}, "[1]"},
       R"("NotFound")",
       "Failed to parse error response: "},
      {"no header, no JSON",
       {200, {}, "not json"},
       R"("NotFound")",
       "Failed to parse error response: "},
      {"no header, body cut short",
       {200, {}, "{", true},
       R"("NotFound")",
       "Failed to get response body: "},
      {"404", {404, {}, error_body}, R"("NotFound")", {}},
      {"422 not verified",
       {422, {}, R"({"message":"m","error_code":1001})"},
       R"({"Incomplete":{"status":1001}})",
       {}},
      {"422 password not set",
       {422, {}, R"({"error_code":1003,"message":"m","user":null})"},
       R"({"Incomplete":{"status":1003}})",
       {}},
      {"422 without code", {422, {}, R"({"message":"m"})"}, std::unexpected(kNetworkError), {}},
      {"422 null code",
       {422, {}, R"({"message":"m","error_code":null})"},
       std::unexpected(kNetworkError),
       {}},
      {"422 code 1002",
       {422, {}, R"({"message":"m","error_code":1002})"},
       std::unexpected(kNetworkError),
       {}},
      {"422 invalid UTF-8",
       {422, {}, "{\"message\":\"\xE9\",\"error_code\":1001}"},
       std::unexpected(kNetworkError),
       {}},
      {"201", {201, {{"Authorization", "abc"}}, ""}, std::unexpected(kNetworkError), {}},
      {"401", {401, {}, error_body}, std::unexpected(kNetworkError), {}},
      {"500", {500, {}, "<html>"}, std::unexpected(kNetworkError), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this the Error lines of earlier rows would count against the checks below.
    log_.clear();
    session_.platform.script("POST", "/v1/users/sign_in", c.answer);
    auto status = request_login(sign_in());
    if (c.written) {
      // This must be ASSERT, since the next line dereferences the status. A failure here ends the
      // whole test, so later rows do not run.
      ASSERT_TRUE(status.has_value()) << status.error().message;
      EXPECT_EQ(account_status_to_json(*status), *c.written);
    } else {
      EXPECT_EQ(status, std::unexpected(c.written.error()));
    }
    auto errors = log_.messages(Level::Error);
    if (c.error_line) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_TRUE(errors[0].starts_with(*c.error_line)) << errors[0];
    } else {
      // The message is streamed only when the check fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
  // The sign-in road never probes.
  for (const auto& request : session_.platform.requests()) EXPECT_NE(request.path, "/");
}

// Here no answer is scripted: the platform checks the email and password against its own account
// and issues the token itself, so only the token's prefix can be compared.
TEST_F(RequestLoginTest, SignsInAgainstThePlatformsAccounts) {
  session_.platform.add_account("a@b.c", "pw");
  auto status = request_login(sign_in());
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(std::holds_alternative<Ready>(*status));
  EXPECT_TRUE(std::get<Ready>(*status).access_token.starts_with("zrv_"));
  auto sent = session_.platform.platform_requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"user":{"email":"a@b.c","password":"pw"}})");
  EXPECT_EQ(sent[0].header_values("User-agent"), std::vector<std::string>{"zentrova-cli"});
}

// The address is loopback port 9, where no listener is expected, so the connection fails before
// there is any status. The text must be the pipeline's own, not the "No internet connection" one
// that the probe leads to.
TEST_F(RequestLoginTest, OfflineIsANetworkErrorNotTheProbeText) {
  Request unreachable(Method::Post, "http://127.0.0.1:9/v1/users/sign_in?client_secret=" +
                                        session_.platform.client_secret());
  EXPECT_EQ(request_login(unreachable), std::unexpected(kNetworkError));
  auto errors = log_.messages(Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("request_login: Failed to get response: ")) << errors[0];
  // The secret is part of the URL's query, so a logged transport error that quoted the URL would
  // carry it.
  EXPECT_EQ(errors[0].find(session_.platform.client_secret()), std::string::npos);
}

// A quote and a backslash in the token each gain a backslash, so a"b\c is written as a\"b\\c.
// Incomplete writes the code as a number, and NotFound is a bare string rather than an object.
TEST(AccountStatusJson, EscapesTheToken) {
  EXPECT_EQ(account_status_to_json(Ready{"a\"b\\c"}), R"({"Ready":{"access_token":"a\"b\\c"}})");
  EXPECT_EQ(account_status_to_json(Incomplete{ErrorCode::EmailNotFound}),
            R"({"Incomplete":{"status":1000}})");
  EXPECT_EQ(account_status_to_json(NotFound{}), R"("NotFound")");
}

}  // namespace
}  // namespace zentrova::network
