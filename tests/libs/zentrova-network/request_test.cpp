// The generic pipeline against the fake platform on the Dev address.

#include <gtest/gtest.h>

#include "zentrova/model/account.hpp"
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

// The success rows compare the id 3, and the text is 101 characters long. The trailing garbage row
// depends on that length: the blank it adds is column 102 and the x is column 103, so changing
// this body moves the expected column.
constexpr std::string_view kUserBody =
    R"({"id":3,"email":"a@b.c","created_at":"2024-03-01T10:00:00+02:00","updated_at":"2024-03-01T10:00:00Z"})";
// This text belongs to a failed call. An offline probe has the same error code but a different
// message, so tests must compare both.
constexpr std::string_view kNetworkMessage =
    "Network error. Please check your internet connection and try again.";

// The members outlive TearDown(), which reads both the platform's secret and the captured log.
class RequestTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Whatever happened, no log line shows the client secret or a token.
    for (const auto& line : log_.lines()) {
      EXPECT_EQ(line.message.find(session_.platform.client_secret()), std::string::npos)
          << line.message;
      // The tokens in these tests start with "tok", so this one search covers them. It also means
      // that a log line with the word "token" in it fails the test.
      EXPECT_EQ(line.message.find("tok"), std::string::npos) << line.message;
    }
  }

  // The probe's address is not part of the request: request() runs the probe on its own before it
  // sends what is built here.
  Request me_request(std::string token = "tok-1") {
    Request request(Method::Get, build_me_url(Environment::Dev, default_credentials()));
    request.header("Authorization", std::move(token));
    return request;
  }

  // This covers GET only. Tests that send a POST to the same path script that route themselves.
  void script_me(fake::Answer answer) {
    session_.platform.script("GET", "/v1/me", std::move(answer));
  }

  test::PlatformSession session_;
  test::LogCapture log_;
};

// A probe that gets an answer still counts as offline when the status is 404 or 500, just as when
// nothing listens at all. The three rows must give the same error, and the real call must not go
// out.
TEST_F(RequestTest, OfflineSendsNothingToThePlatform) {
  struct Case {
    std::string_view label;
    std::optional<fake::ProbeMode> probe;  // none: nothing listens at the probe address
  };
  const Case cases[] = {{"closed port", std::nullopt},
                        {"probe answers 404", fake::ProbeMode::NotFound},
                        {"probe answers 500", fake::ProbeMode::ServerError}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    log_.clear();
    // Declared inside the loop so that the override ends with its row and the next row finds the
    // platform's own probe address again.
    std::optional<varnu::test::ScopedEnv> closed_probe;
    if (c.probe) {
      session_.platform.set_probe(*c.probe);
    } else {
      closed_probe.emplace("VARNU_PROBE_URL", test::kClosedProbeUrl);
    }
    auto result = request(me_request(), model::user_from_json);
    EXPECT_EQ(result,
              std::unexpected(ErrorResponse{
                  ErrorCode::NetworkError,
                  "No internet connection. Please check your network settings and try again."}));
    // In the two rows with an answer it is the platform that serves the probe, yet this list must
    // be empty, because platform_requests() does not count probes.
    EXPECT_TRUE(session_.platform.platform_requests().empty());
    auto errors = log_.messages(Level::Error);
    // This must be ASSERT, as front() and back() below need at least one line.
    ASSERT_FALSE(errors.empty());
    // The summary comes last. With the closed port, a line with the transport's reason comes
    // before it.
    EXPECT_EQ(errors.back(), "No internet connection available");
    if (!c.probe) {
      EXPECT_TRUE(errors.front().starts_with("Internet connection check failed: "))
          << errors.front();
    }
  }
}

// The order shows up twice, in the Debug lines and in the requests the platform recorded. Further
// Debug lines may follow the first two, but there must be exactly two requests, the probe at "/"
// and then the call.
TEST_F(RequestTest, ProbeLogsItsStatusAndComesFirst) {
  script_me({200, {}, std::string(kUserBody)});
  ASSERT_TRUE(request(me_request(), model::user_from_json).has_value());
  auto debug = log_.messages(Level::Debug);
  ASSERT_GE(debug.size(), 2u);
  EXPECT_EQ(debug[0], "Checking internet connection");
  EXPECT_EQ(debug[1], "Internet connection check successful: 200 OK");
  auto all = session_.platform.requests();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].path, "/");
  EXPECT_EQ(all[1].path, "/v1/me");
}

// Only 200 and 201 bodies are read as the record here. The 202 and 204 rows take the error road,
// where an empty body cannot be read as the platform's error and becomes "Parse error.". An error
// body that does read is passed on with its own code and message, as "Go away." shows.
TEST_F(RequestTest, StatusesMapToTheRecordOrTheError) {
  struct Case {
    std::string_view label;
    fake::Answer answer;
    std::expected<std::int32_t, ErrorResponse> expected;  // the user's id on success
    // The count matters as well as the text: an empty list means that no Error line may appear.
    std::vector<std::string> error_lines;                 // prefixes, in order
  };
  const std::string json = "application/json";
  // A success body that does not fit reports the reader's own position: in {} the missing id is
  // noticed at the closing brace, column 2. The log gives the same reason in another form, with
  // line and column as separate fields. A body cut short is a network error instead, because
  // reading it fails before any parsing.
  const Case cases[] = {
      {"200 with a user", {200, {{"Content-Type", json}}, std::string(kUserBody)}, 3, {}},
      {"201 with a user", {201, {}, std::string(kUserBody)}, 3, {}},
      {"202 empty",
       {202, {}, ""},
       std::unexpected(ErrorResponse{ErrorCode::ParseError, "Parse error."}),
       {"Failed to get response: 202", "Failed to parse error response: "}},
      {"204 empty",
       {204, {}, ""},
       std::unexpected(ErrorResponse{ErrorCode::ParseError, "Parse error."}),
       {"Failed to get response: 204", "Failed to parse error response: "}},
      {"200 empty object",
       {200, {}, "{}"},
       std::unexpected(
           ErrorResponse{ErrorCode::ParseError, "missing field `id` at line 1 column 2"}),
       {"Failed to parse response: Error(\"missing field `id`\", line: 1, column: 2)"}},
      {"200 trailing garbage",
       {200, {}, std::string(kUserBody) + " x"},
       std::unexpected(
           ErrorResponse{ErrorCode::ParseError, "trailing characters at line 1 column 103"}),
       {"Failed to parse response: "}},
      {"404 with the platform's error",
       {404, {}, R"({"error_code": 2000, "message": "Project not found."})"},
       std::unexpected(ErrorResponse{ErrorCode::ProjectNotFound, "Project not found."}),
       {"Failed to get response: 404"}},
      {"401 with a platform message of its own",
       {401, {}, R"({"message":"Go away.","error_code":100})"},
       std::unexpected(ErrorResponse{ErrorCode::Unauthorized, "Go away."}),
       {"Failed to get response: 401"}},
      {"500 with HTML",
       {500, {{"Content-Type", "text/html"}}, "<html><body>Oops</body></html>"},
       std::unexpected(ErrorResponse{ErrorCode::ParseError, "Parse error."}),
       {"Failed to get response: 500",
        "Failed to parse error response: Error(\"expected value\", line: 1, column: 1)"}},
      {"200 body cut short",
       {200, {}, R"({"id":3)", true},
       std::unexpected(ErrorResponse{ErrorCode::NetworkError, std::string(kNetworkMessage)}),
       {"Failed to get response body: "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    log_.clear();
    script_me(c.answer);
    auto result = request(me_request(), model::user_from_json);
    if (c.expected) {
      ASSERT_TRUE(result.has_value()) << result.error().message;
      EXPECT_EQ(result->id, *c.expected);
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), c.expected.error());
    }
    auto errors = log_.messages(Level::Error);
    // This must be ASSERT, since the loop indexes error_lines by the position in errors and would
    // run past its end if there were more lines than prefixes.
    ASSERT_EQ(errors.size(), c.error_lines.size());
    for (std::size_t index = 0; index < errors.size(); ++index) {
      EXPECT_TRUE(errors[index].starts_with(c.error_lines[index])) << errors[index];
    }
  }
}

// The body has to be UTF-8 before it is parsed as JSON, so the charset in Content-Type decides how
// its bytes are converted. With no charset, or one that is not known, the bytes are taken as
// UTF-8.
TEST_F(RequestTest, BodiesAreDecodedByTheirCharset) {
  struct Case {
    std::string content_type;
    std::string email_bytes;
    std::string expected_email;
  };
  // Byte E9 is é in ISO-8859-1 and becomes C3 A9, and byte 80 is the euro sign in windows-1252 and
  // becomes E2 82 AC. Read as UTF-8, a lone E9 is an unfinished sequence and becomes EF BF BD, the
  // replacement character. The quote that closes the email follows it directly and must survive,
  // or the JSON would not parse.
  const Case cases[] = {
      {"application/json; charset=iso-8859-1", "caf\xE9", "caf\xC3\xA9"},
      {"application/json; charset=\"windows-1252\"", "\x80", "\xE2\x82\xAC"},
      {"application/json; charset=UTF-8", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"application/json", "caf\xE9", "caf\xEF\xBF\xBD"},
      {"", "caf\xC3", "caf\xEF\xBF\xBD"},
      // A sequence cut short is one replacement, as a browser decodes it, not one per byte.
      {"application/json; charset=utf-8", "caf\xE2\x82!", "caf\xEF\xBF\xBD!"},
      {"application/json; charset=no-such-charset", "caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content_type);
    fake::Answer answer{
        200,
        {},
        R"({"id":1,"email":")" + c.email_bytes +
            R"(","created_at":"2024-03-01T10:00:00Z","updated_at":"2024-03-01T10:00:00Z"})"};
    // The row with an empty type sends no Content-Type header at all, rather than an empty one.
    if (!c.content_type.empty()) answer.headers.emplace_back("Content-Type", c.content_type);
    script_me(std::move(answer));
    auto result = request(me_request(), model::user_from_json);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result->email, c.expected_email);
  }
}

// json_body() adds its Content-Type at the moment it is called, and header() appends without
// replacing. So the later form type goes out as a second Content-Type line after the JSON one, and
// X-Twice arrives twice in call order.
TEST_F(RequestTest, HeadersGoOutInOrderAndAreAppended) {
  script_me({200, {}, std::string(kUserBody)});
  Request built(Method::Post, build_me_url(Environment::Dev, default_credentials()));
  // An ordered_json keeps b before a, as the body check at the end expects. The plain json type
  // would sort the keys.
  built.json_body(nlohmann::ordered_json{{"b", 1}, {"a", 2}});
  built.header("Content-Type", "application/x-www-form-urlencoded");
  built.header("Authorization", "tok-1");
  built.header("X-Twice", "1");
  built.header("X-Twice", "2");
  built.header("User-agent", "zentrova-cli");
  session_.platform.script("POST", "/v1/me", {200, {}, std::string(kUserBody)});
  ASSERT_TRUE(request(built, model::user_from_json).has_value());
  auto sent = session_.platform.platform_requests().back();
  EXPECT_EQ(sent.header_values("Content-Type"),
            (std::vector<std::string>{"application/json", "application/x-www-form-urlencoded"}));
  EXPECT_EQ(sent.header_values("X-Twice"), (std::vector<std::string>{"1", "2"}));
  // The transport adds headers of its own, such as Host, so only the names set here are compared.
  // Names are matched with their case, so "User-agent" must arrive as written.
  std::vector<std::string> ours;
  for (const auto& name : sent.header_names()) {
    if (name == "Content-Type" || name == "Authorization" || name == "X-Twice" ||
        name == "User-agent")
      ours.push_back(name);
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"Content-Type", "Content-Type", "Authorization",
                                            "X-Twice", "X-Twice", "User-agent"}));
  EXPECT_EQ(sent.body, R"({"b":1,"a":2})");
}

// A caller of raw_body() has to add the Content-Type itself.
TEST_F(RequestTest, RawBodiesCarryNoContentTypeOfTheirOwn) {
  session_.platform.script("POST", "/v1/me", {200, {}, std::string(kUserBody)});
  Request built(Method::Post, build_me_url(Environment::Dev, default_credentials()));
  built.raw_body("email=a%40b");
  ASSERT_TRUE(request(built, model::user_from_json).has_value());
  auto sent = session_.platform.platform_requests().back();
  EXPECT_TRUE(sent.header_values("Content-Type").empty());
  // With an Expect header the client could hold the body back until the server agrees to take it.
  EXPECT_TRUE(sent.header_values("Expect").empty());
  EXPECT_EQ(sent.body, "email=a%40b");
}

// A line break inside a value would end the header line and start another, so such a request must
// fail before it reaches the platform. It ends in the ordinary network error with one Error line.
TEST_F(RequestTest, HeaderValuesThatCouldSplitALineAreNeverSent) {
  // The values hold a CR LF with a header after it, a bare LF, a DEL and a NUL. The last needs its
  // length of 5, since a string built from the literal alone would stop at the NUL and be a plain
  // "tok".
  for (const std::string& token : {std::string("tok\r\nX-Injected: 1"), std::string("tok\n"),
                                   std::string("tok\x7F"), std::string("tok\0x", 5)}) {
    SCOPED_TRACE(token.size());
    log_.clear();
    auto result = request(me_request(token), model::user_from_json);
    EXPECT_EQ(result, std::unexpected(
                          ErrorResponse{ErrorCode::NetworkError, std::string(kNetworkMessage)}));
    EXPECT_TRUE(session_.platform.platform_requests().empty());
    auto errors = log_.messages(Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Failed to get response: ")) << errors[0];
  }
  // Tabs and bytes from 128 up may be sent.
  script_me({200, {}, std::string(kUserBody)});
  EXPECT_TRUE(request(me_request("tok\tcaf\xC3\xA9"), model::user_from_json).has_value());
  // The value must arrive byte for byte, with neither the tab nor the two bytes of é changed.
  EXPECT_EQ(session_.platform.platform_requests().back().header_values("Authorization").front(),
            "tok\tcaf\xC3\xA9");
}

// The probe still succeeds here, because only the call itself goes to the closed port. That the
// secret in the query stays out of the log is checked in TearDown().
TEST_F(RequestTest, UnreachablePlatformIsANetworkErrorWithoutTheQuery) {
  Request built(Method::Get, "http://127.0.0.1:9/v1/me?client_id=cli&client_secret=" +
                                 session_.platform.client_secret());
  auto result = request(built, model::user_from_json);
  EXPECT_EQ(result,
            std::unexpected(ErrorResponse{ErrorCode::NetworkError, std::string(kNetworkMessage)}));
  auto errors = log_.messages(Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("Failed to get response: ")) << errors[0];
}

// The value ends at the next & or at the end of the text, and what surrounds it stays, including
// client_id.
TEST(ScrubSecrets, RemovesTheSecretValue) {
  EXPECT_EQ(scrub_secrets("GET http://h/v1/me?client_id=cli&client_secret=abc&x=1 failed"),
            "GET http://h/v1/me?client_id=cli&client_secret=<redacted>&x=1 failed");
  EXPECT_EQ(scrub_secrets("client_secret=abc"), "client_secret=<redacted>");
  EXPECT_EQ(scrub_secrets("nothing here"), "nothing here");
}

// A code without a known reason still shows its number, so a log line never loses the status.
TEST(StatusDisplay, KnownAndUnknownCodes) {
  EXPECT_EQ(status_display(200), "200 OK");
  EXPECT_EQ(status_display(404), "404 Not Found");
  EXPECT_EQ(status_display(599), "599 <unknown status code>");
}

}  // namespace
}  // namespace zentrova::network
