// Behind an HTTP proxy, a platform address over HTTPS is reached through a tunnel that the proxy
// opens with its own "200 Connection established". That answer is the proxy's, never the
// platform's: when nothing answers through the tunnel, the probe reads as offline, the sign-out
// is not signed out and the sign-in gets no account status.

#include <gtest/gtest.h>

#include "varnu/test/environment.hpp"
#include "zentrova/fake_platform/http_server.hpp"
#include "zentrova/network/network.hpp"
#include "zentrova/networking/account.hpp"

namespace zentrova::networking {
namespace {

using network::Environment;

enum class Road { Probe, SignOut, SignIn };

struct Case {
  std::string_view label;
  Road road;
  std::string outcome;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.label;
}

std::string run(Road road) {
  const auto credentials = network::default_credentials();
  switch (road) {
    case Road::Probe:
      return network::check_internet_connection() ? "online" : "offline";
    case Road::SignOut: {
      auto signed_out = sign_out(Environment::Production, credentials, "tok");
      return signed_out ? "signed out" : signed_out.error().message;
    }
    case Road::SignIn: {
      auto status = sign_in(Environment::Production, credentials, model::LoginParams{{"a", "b"}});
      return status ? network::account_status_to_json(*status) : status.error().message;
    }
  }
  return "";
}

class ThroughAProxy : public ::testing::TestWithParam<Case> {};

TEST_P(ThroughAProxy, ATunnelWithNothingAtItsEndIsNoAnswer) {
  // A proxy that opens every tunnel and then closes it before anything comes through.
  std::vector<std::string> asked;
  std::mutex mutex;
  fake::HttpServer proxy("127.0.0.1", 0, [&](const fake::RecordedRequest& request) {
    std::lock_guard lock(mutex);
    asked.push_back(request.method + " " + request.path);
    return fake::Answer{200, {}, "", false};
  });
  const std::string address = "http://127.0.0.1:" + std::to_string(proxy.port());
  const varnu::test::ScopedEnv lower("https_proxy", address);
  const varnu::test::ScopedEnv upper("HTTPS_PROXY", address);
  const varnu::test::ScopedEnv no_lower("no_proxy", std::nullopt);
  const varnu::test::ScopedEnv no_upper("NO_PROXY", std::nullopt);
  const varnu::test::ScopedEnv host("VARNU_PLATFORM_HOST", "platform.test");
  const varnu::test::ScopedEnv probe("VARNU_PROBE_URL", "https://probe.test");

  EXPECT_EQ(run(GetParam().road), GetParam().outcome);
  std::lock_guard lock(mutex);
  EXPECT_EQ(asked.size(), 1u) << "the request went through the proxy";
  for (const auto& line : asked) EXPECT_TRUE(line.starts_with("CONNECT ")) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ThroughAProxy,
    ::testing::Values(Case{"Probe", Road::Probe, "offline"},
                      Case{"SignOut", Road::SignOut, "Unknown error."},
                      Case{"SignIn", Road::SignIn,
                           "Network error. Please check your internet connection and try again."}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace zentrova::networking
