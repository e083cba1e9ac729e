// Peers that stop answering: the probe, the generic pipeline and the sign-in pipeline each give up
// with a network error instead of waiting forever, and the probe never waits for a body at all.
// A peer that never stops, dripping a body too fast for a stall, is given up at the limit on the
// whole call; one that pours out a body larger than any answer is given up once the body passes
// the size limit, long before any time limit, and the bytes are never all held.

#include <gtest/gtest.h>

#include "varnu/test/environment.hpp"
#include "varnu/test/stalling_peer.hpp"
#include "zentrova/model/account.hpp"
#include "zentrova/network/network.hpp"
#include "zentrova/test/log_capture.hpp"

namespace zentrova::network {
namespace {

using Mode = varnu::test::StallingPeer::Mode;
using varnu::log::Level;

enum class Road { Probe, Request, SignIn };

struct Case {
  std::string_view label;
  Road road;
  Mode peer;
  std::string outcome;
  std::string error_line;  // the prefix of the last Error line; empty for none
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.label;
}

std::string network_message() {
  return std::string(model::error_code_message(model::ErrorCode::NetworkError));
}

// What the road makes of the peer, as one text.
std::string run(Road road, const std::string& url) {
  switch (road) {
    case Road::Probe:
      return check_internet_connection() ? "online" : "offline";
    case Road::Request: {
      auto user = request(Request(Method::Get, url), model::user_from_json);
      return user ? "a user" : user.error().message;
    }
    case Road::SignIn: {
      auto status = request_login(Request(Method::Post, url));
      return status ? account_status_to_json(*status) : status.error().message;
    }
  }
  return "";
}

class PeerStall : public ::testing::TestWithParam<Case> {};

TEST_P(PeerStall, EndsInANetworkErrorOrWithTheHeaders) {
  const Case& c = GetParam();
  varnu::test::StallingPeer peer(c.peer);
  // A probe that answers 200 for the pipeline's own probe; it is released after its headers.
  varnu::test::StallingPeer online(Mode::EndlessBody);
  const varnu::test::ScopedEnv probe("VARNU_PROBE_URL",
                                     c.road == Road::Probe ? peer.url() : online.url());
  test::LogCapture log;
  EXPECT_EQ(run(c.road, peer.url("/v1/me?client_id=cli&client_secret=s3cr3t")), c.outcome);
  const auto errors = log.messages(Level::Error);
  if (c.error_line.empty()) {
    EXPECT_TRUE(errors.empty()) << errors.front();
  } else {
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(errors.back().starts_with(c.error_line)) << errors.back();
  }
  EXPECT_FALSE(log.contains("s3cr3t"));
  // Whatever the outcome, the connection is let go at once.
  if (c.peer == Mode::EndlessBody || c.peer == Mode::GigabyteBody ||
      c.peer == Mode::HeadersThenSilence) {
    peer.wait_until_closed_by_peer(1);
  }
}

// Every stall waits out a limit once (the connect limit for a peer that never accepts, the stall
// limit for the others), so each road meets one kind of stall and the cases run side by side.
const std::string kTimedOut = "Timeout was reached";
const std::string kTooLarge = "body larger than 4194304 bytes";

INSTANTIATE_TEST_SUITE_P(
    Roads, PeerStall,
    ::testing::Values(Case{"ProbeEndlessBody", Road::Probe, Mode::EndlessBody, "online", ""},
                      Case{"ProbeHeadersThenSilence", Road::Probe, Mode::HeadersThenSilence,
                           "online", ""},
                      Case{"ProbeSilent", Road::Probe, Mode::Silent, "offline",
                           "Internet connection check failed: " + kTimedOut},
                      Case{"RequestHeadersThenSilence", Road::Request, Mode::HeadersThenSilence,
                           network_message(), "Failed to get response body: " + kTimedOut},
                      Case{"RequestUnaccepting", Road::Request, Mode::Unaccepting,
                           network_message(), "Failed to get response: " + kTimedOut},
                      Case{"SignInSilent", Road::SignIn, Mode::Silent, network_message(),
                           "request_login: Failed to get response: " + kTimedOut},
                      Case{"RequestEndlessBody", Road::Request, Mode::EndlessBody,
                           network_message(), "Failed to get response body: " + kTooLarge},
                      Case{"RequestGigabyteBody", Road::Request, Mode::GigabyteBody,
                           network_message(), "Failed to get response body: " + kTooLarge}),

    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.label); });

// The whole call's limit, shortened so that it trips long before the peer ends its drip (which
// would fail the body as cut short instead).
TEST(WholeCallLimit, APeerThatKeepsDrippingIsGivenUp) {
  varnu::test::StallingPeer peer(Mode::Drip);
  auto client = HttpClient::create({.total = std::chrono::seconds(2)});
  ASSERT_TRUE(client.has_value());
  auto response =
      client->send(Request(Method::Get, peer.url("/v1/me?client_id=cli&client_secret=s3cr3t")));
  ASSERT_TRUE(response.has_value()) << response.error().description;
  EXPECT_EQ(response->status, 200);
  ASSERT_TRUE(response->body_error.has_value());
  EXPECT_TRUE(response->body_error->description.starts_with(kTimedOut))
      << response->body_error->description;
  EXPECT_EQ(response->body_error->description.find("s3cr3t"), std::string::npos);
}

}  // namespace
}  // namespace zentrova::network
