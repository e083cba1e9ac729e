/*
 * Checks the text of the URLs the client builds, the encoding and decoding under them, and the
 * settings they draw on. Most URL tests take the built text apart with split() and compare the
 * part before the query whole and the query by name, so the order of the pairs does not matter.
 * The consent URL is compared as one text instead, so its order does. Host, secret and sign-in
 * origin come from environment variables, which the tests set or unset for a scope, so a result
 * depends on the variables in force when the builder is called.
 */
#include "zentrova/network/url.hpp"

#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "varnu/test/environment.hpp"
#include "varnu/text/percent.hpp"

namespace zentrova::network {
namespace {

// The map would merge a name that occurs twice, so pair_count counts the pairs as they stand in
// the text. Values stay encoded, which lets the tests see the escapes.
struct SplitUrl {
  std::string before_query;
  std::map<std::string, std::string> query;
  std::size_t pair_count = 0;
};

// The query's pairs as a map: their order in the text is not fixed.
SplitUrl split(const std::string& url) {
  SplitUrl result;
  std::size_t question = url.find('?');
  // Without a question mark the position is npos, and substr() then gives the whole URL.
  result.before_query = url.substr(0, question);
  std::string_view query =
      question == std::string::npos ? "" : std::string_view(url).substr(question + 1);
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    std::size_t equals = pair.find('=');
    // For a pair without an equals sign, npos + 1 wraps to 0, so the whole pair becomes both name
    // and value.
    result.query[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    ++result.pair_count;
    // The last pair has no & after it. Going on would remove npos + 1, that is 0, characters and
    // the loop would never end.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return result;
}

class UrlTest : public ::testing::Test {
 protected:
  // Only the Production URLs use this host; the Dev ones stay on localhost:8088.
  varnu::test::ScopedEnv host_{"VARNU_PLATFORM_HOST", "api.example.test"};
  ClientCredentials credentials_{ClientKind::Cli, "abcdefghijklm"};
};

TEST_F(UrlTest, EveryBuilderGivesItsPathAndTheClientIdentification) {
  struct Case {
    std::string url;
    std::string_view expected;
  };
  const Environment dev = Environment::Dev;
  const Environment production = Environment::Production;
  // Ids are encoded but not checked: an empty one leaves the path ending in a slash, and -5 passes
  // as it is. A slash becomes %2F so that it cannot add a path segment, and a question mark
  // becomes %3F so that it cannot start the query early.
  const Case cases[] = {
      {build_login_url(dev, credentials_), "http://localhost:8088/v1/users/sign_in"},
      {build_logout_url(dev, credentials_), "http://localhost:8088/v1/users/sign_out"},
      {build_me_url(production, credentials_), "https://api.example.test/v1/me"},
      {build_users_url(dev, credentials_), "http://localhost:8088/v1/users"},
      {build_resend_confirmation_url(dev, credentials_),
       "http://localhost:8088/v1/resend_confirmation"},
      {build_resend_reset_password_instructions_url(production, credentials_),
       "https://api.example.test/v1/resend_reset_password_instructions"},
      {build_reset_password_url(dev, credentials_), "http://localhost:8088/v1/users/password"},
      {build_projects_url(production, credentials_), "https://api.example.test/v1/projects"},
      {build_project_url(dev, credentials_, "7"), "http://localhost:8088/v1/projects/7"},
      {build_project_url(dev, credentials_, ""), "http://localhost:8088/v1/projects/"},
      {build_project_url(dev, credentials_, "-5"), "http://localhost:8088/v1/projects/-5"},
      {build_deployments_url(dev, credentials_, "12"),
       "http://localhost:8088/v1/projects/12/deployment"},
      {build_deployment_url(dev, credentials_, "12", "345"),
       "http://localhost:8088/v1/projects/12/deployment/345"},
      {build_deployment_url(dev, credentials_, "a/b", "?"),
       "http://localhost:8088/v1/projects/a%2Fb/deployment/%3F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    SplitUrl url = split(c.url);
    EXPECT_EQ(url.before_query, c.expected);
    EXPECT_EQ(url.pair_count, 2u);
    EXPECT_EQ(url.query["client_id"], "cli");
    EXPECT_EQ(url.query["client_secret"], "abcdefghijklm");
  }
}

// Encoding twice would turn the plus into %252B instead of %2B.
TEST_F(UrlTest, AccountStatusEncodesTheEmailOnce) {
  SplitUrl url = split(build_account_status_url(Environment::Dev, credentials_, "a+b@x.y"));
  EXPECT_EQ(url.before_query, "http://localhost:8088/v1/account_status");
  EXPECT_EQ(url.pair_count, 3u);
  EXPECT_EQ(url.query["email"], "a%2Bb%40x.y");
  EXPECT_EQ(split(build_account_status_url(Environment::Dev, credentials_, "")).query["email"], "");
}

TEST_F(UrlTest, ClientKindsAndSecretsTravelEncoded) {
  // The & and = have to be escaped or they would split the secret into further pairs. A blank
  // becomes %20, not a plus, and ü becomes its two UTF-8 bytes, C3 and BC.
  SplitUrl url =
      split(build_me_url(Environment::Dev, ClientCredentials{ClientKind::VarnuApp, "s&c=t ü"}));
  EXPECT_EQ(url.query["client_id"], "varnu-app");
  EXPECT_EQ(url.query["client_secret"], "s%26c%3Dt%20%C3%BC");
  EXPECT_EQ(client_kind_name(ClientKind::Web), "web");
}

// Encoding works byte by byte with upper-case hex digits, and DEL is escaped although it is ASCII.
TEST(PercentEncode, KeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(percent_encode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(percent_encode("a b/c?d#e%f+g@h"), "a%20b%2Fc%3Fd%23e%25f%2Bg%40h");
  EXPECT_EQ(percent_encode("\xC3\xA9\x7F"), "%C3%A9%7F");
}

TEST(FormDecode, DecodesEscapesAndBlanksAndKeepsLoneSigns) {
  EXPECT_EQ(varnu::text::form_decode("a+b%20c%2B%2f%C3%A9"), "a b c+/\xC3\xA9");
  // A percent sign without two hex digits after it stays as it is. In "%+" the sign is kept and
  // the plus still becomes a blank, while "%4%" and "%zz" come through whole.
  EXPECT_EQ(varnu::text::form_decode("100%+%4%zz%"), "100% %4%zz%");
  EXPECT_EQ(varnu::text::form_decode(percent_encode("a b/c?d#e%f+g@h")), "a b/c?d#e%f+g@h");
}

TEST(ConsentUrl, EncodesEveryValueAndCarriesStateAndChallenge) {
  // Unsetting the variable brings in the built-in origin, whatever the machine running the test
  // has set.
  varnu::test::ScopedEnv origin("VARNU_GOOGLE_AUTH_ORIGIN", std::nullopt);
  EXPECT_EQ(build_consent_url("123-abc.apps.googleusercontent.com", "http://localhost:8000",
                              "st-_1", "ch~a/b"),
            "https://accounts.google.com/o/oauth2/auth?client_id=123-abc.apps.googleusercontent.com"
            "&redirect_uri=http%3A%2F%2Flocalhost%3A8000&scope=email%20profile&response_type=code"
            "&access_type=offline&state=st-_1&code_challenge=ch~a%2Fb&code_challenge_method=S256");
  // This second override of the same variable is undone before the first, so the original value
  // comes back at the end.
  varnu::test::ScopedEnv loopback("VARNU_GOOGLE_AUTH_ORIGIN", "http://127.0.0.1:9999");
  EXPECT_TRUE(
      build_consent_url("id", "r", "s", "c").starts_with("http://127.0.0.1:9999/o/oauth2/auth?"));
}

// The inner block ends the unset state before the same variables are set below. The values are
// read anew at each call, so the later ones must show at once.
TEST(Settings, ComeFromTheEnvironmentWithNoSecretBuiltIn) {
  {
    varnu::test::ScopedEnv secret("VARNU_PLATFORM_CLIENT_SECRET", std::nullopt);
    varnu::test::ScopedEnv host("VARNU_PLATFORM_HOST", std::nullopt);
    EXPECT_EQ(default_credentials().secret, "");
    EXPECT_EQ(default_credentials().client_kind, ClientKind::Cli);
    EXPECT_FALSE(api_host(Environment::Production).empty());
  }
  varnu::test::ScopedEnv secret("VARNU_PLATFORM_CLIENT_SECRET", "fromenvironm");
  varnu::test::ScopedEnv host("VARNU_PLATFORM_HOST", "platform.example");
  EXPECT_EQ(default_credentials().secret, "fromenvironm");
  EXPECT_EQ(api_host(Environment::Production), "platform.example");
  EXPECT_EQ(api_host(Environment::Dev), "localhost:8088");
  EXPECT_EQ(api_protocol(Environment::Dev), "http");
  EXPECT_EQ(api_protocol(Environment::Production), "https");
}

// The names are matched with their case, so "dev" is refused. A value of the wrong type gets a
// different message, which names the type and the value found.
TEST(EnvironmentArgument, OnlyTheTwoNamesRead) {
  EXPECT_EQ(environment_from_json("Dev"), Environment::Dev);
  EXPECT_EQ(environment_from_json("Production"), Environment::Production);
  EXPECT_EQ(environment_from_json("dev"),
            std::unexpected("unknown variant `dev`, expected `Dev` or `Production`"));
  EXPECT_EQ(environment_from_json(0),
            std::unexpected("invalid type: integer `0`, expected enum Environment"));
}

}  // namespace
}  // namespace zentrova::network
