/*
 * Runs the exchange of a code for a token and the profile lookup against a fake Google on
 * loopback. The fixture's session points the program's origins and connectivity probe at the fake,
 * while its log capture records what the calls write. A test lets the fake judge the request or
 * scripts its answer, then compares the returned record or error, and in places the request the
 * fake recorded. The teardown then searches the captured lines for secrets, so each test is also a
 * check on the log.
 */
#include "zentrova/networking/oauth.hpp"

#include <gtest/gtest.h>

#include "zentrova/network/network.hpp"
#include "zentrova/test/google_session.hpp"
#include "zentrova/test/log_capture.hpp"
#include "zentrova/test/platform_session.hpp"
#include "zentrova/test/printers.hpp"
#include "zentrova/test/record_json.hpp"

namespace zentrova::networking::oauth {
namespace {

using model::ErrorCode;
using model::ErrorResponse;

// The verifier and challenge of RFC 7636, appendix B.
constexpr const char* kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
// The challenge is the unpadded base64url SHA-256 of the verifier, so the two constants have to
// change together.
constexpr const char* kChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
// The port counts in the match: a code issued for 8002 is refused when the exchange names 8000.
constexpr const char* kRedirect = "http://127.0.0.1:8002";

const ErrorResponse kParseError{ErrorCode::ParseError, "Parse error."};
// This and the next error share the code NetworkError and differ in their text: this one means the
// probe failed, the next that the probe passed but the request did not go through.
const ErrorResponse kOffline{ErrorCode::NetworkError, std::string(network::kNoInternetMessage)};
const ErrorResponse kSendFailed{
    ErrorCode::NetworkError, "Network error. Please check your internet connection and try again."};

class OauthRequestsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    const auto& options = session_.google.options();
    for (const auto& line : log_.lines()) {
      // These are matched as substrings, so a fragment such as "ya29." is enough to catch a longer
      // value that contains it. A test that scripts a new secret has to use one of these texts or
      // add its own here.
      for (const std::string& secret :
           {std::string(kVerifier), options.client_secret, std::string("4/0fake-code"),
            std::string("ya29."), std::string("hidden-token")}) {
        EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
      }
    }
  }

  GoogleClient client() const {
    return {session_.google.options().client_id, session_.google.options().client_secret};
  }
  // The code is tied to the challenge and the redirect URI, so an exchange succeeds only with
  // kVerifier and kRedirect. Issuing one does not count as a recorded request.
  std::string issued_code() { return session_.google.issue_code(kChallenge, kRedirect); }
  // Gives an empty string when the exchange fails, so callers must check for that before using the
  // token.
  std::string access_token() {
    auto token = get_token(client(), {issued_code(), kVerifier, kRedirect});
    return token ? token->access_token : std::string();
  }
  // Needs at least one recorded request, since back() on an empty list is undefined.
  fake::RecordedRequest last_sent() const { return session_.google.requests().back(); }

  test::GoogleSession session_;
  // Declared after the session, so the capture starts once the fake is up and lets go of the log
  // sink before the fake is torn down.
  test::LogCapture log_;
};

TEST_F(OauthRequestsTest, TheExchangeSendsTheVerifierAndTheRedirectUriInOneCompactBody) {
  const std::string code = issued_code();
  auto token = get_token(client(), {code, kVerifier, kRedirect});
  ASSERT_TRUE(token.has_value()) << token.error().message;
  EXPECT_EQ(token->token_type, "Bearer");
  EXPECT_EQ(token->expires_in, 3599);
  EXPECT_EQ(token->refresh_token, std::nullopt);

  const auto sent = last_sent();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/token");
  EXPECT_EQ(sent.raw_query, "");
  const auto& options = session_.google.options();
  // Compared as raw text, which pins the key order and the absence of spaces as well as the
  // values.
  EXPECT_EQ(sent.body, R"({"client_id":")" + options.client_id + R"(","client_secret":")" +
                           options.client_secret + R"(","code":")" + code +
                           R"(","code_verifier":")" + kVerifier +
                           R"(","grant_type":"authorization_code","redirect_uri":")" + kRedirect +
                           R"("})");
  EXPECT_EQ(test::own_headers(sent), std::vector<std::string>{"Content-Type: application/json"});
  // The line ends after the colon: the code itself is not written.
  EXPECT_EQ(log_.messages(varnu::log::Level::Debug).front(), "Exchange code with token: ");
}

TEST_F(OauthRequestsTest, WhatGoogleRefusesReachesThePageAsAParseError) {
  const std::string used = issued_code();
  // Spends the code, so that the first case below presents one that was already exchanged.
  ASSERT_TRUE(get_token(client(), {used, kVerifier, kRedirect}).has_value());
  struct Case {
    std::string name;
    std::string code;
    std::string verifier;
    std::string redirect_uri;
  };
  // The last two cases each get a fresh code, leaving a single thing wrong: the verifier differs
  // in its last character (k becomes X), the redirect URI in its port.
  const Case cases[] = {
      {"a code used twice", used, kVerifier, kRedirect},
      {"an empty code", "", kVerifier, kRedirect},
      {"another verifier", issued_code(), "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXX", kRedirect},
      {"the redirect URI of another port", issued_code(), kVerifier, "http://127.0.0.1:8000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(get_token(client(), {c.code, c.verifier, c.redirect_uri}).error(), kParseError);
    // Shows that the code went out as given; even the empty one is sent as "code":"" and left for
    // Google to refuse.
    EXPECT_NE(last_sent().body.find(R"("code":")" + c.code + '"'), std::string::npos);
  }
  EXPECT_TRUE(log_.contains("Failed to parse error response: "));
}

TEST_F(OauthRequestsTest, ScriptedTokenAnswers) {
  struct Case {
    fake::Answer answer;
    std::expected<std::string, ErrorResponse> page;
  };
  const std::string token = R"({"access_token":"hidden-token","expires_in":1,"scope":"s",)"
                            R"("token_type":"Bearer","refresh_token_expires_in":"7"})";
  // A 201 counts as success, and the absent refresh_token comes out as null. Column 58 is the
  // closing brace of the 58-character body, where the missing field is noticed. Google's own error
  // shape ends as the general parse error, while a body with error_code and message passes
  // through, so 4 becomes MissingConfig.
  const Case cases[] = {
      {{201, {}, token},
       R"({"access_token":"hidden-token","expires_in":1,"refresh_token":null,)"
       R"("refresh_token_expires_in":"7","scope":"s","token_type":"Bearer"})"},
      {{200, {}, R"({"access_token":"hidden-token","expires_in":1,"scope":"s"})"},
       std::unexpected(
           ErrorResponse{ErrorCode::ParseError, "missing field `token_type` at line 1 column 58"})},
      {{400, {}, R"({"error":"invalid_grant","error_description":"Bad Request"})"},
       std::unexpected(kParseError)},
      {{500, {}, R"({"error_code":4,"message":"Missing config."})"},
       std::unexpected(ErrorResponse{ErrorCode::MissingConfig, "Missing config."})},
  };
  for (const auto& c : cases) {
    // The scripted answer replaces the fake's own checks, which is why the code "any" works
    // without having been issued.
    session_.google.script("POST", "/token", c.answer);
    auto token_response = get_token(client(), {"any", kVerifier, kRedirect});
    SCOPED_TRACE(c.answer.body);
    if (c.page) {
      ASSERT_TRUE(token_response.has_value()) << token_response.error().message;
      EXPECT_EQ(test::record_json(*token_response), *c.page);
    } else {
      EXPECT_EQ(token_response.error(), c.page.error());
    }
  }
}

TEST_F(OauthRequestsTest, TheProfileCarriesTheBearerToken) {
  const std::string token = access_token();
  ASSERT_FALSE(token.empty());
  auto profile = get_profile(token);
  ASSERT_TRUE(profile.has_value()) << profile.error().message;
  const auto& expected = session_.google.options().profile;
  EXPECT_EQ(*profile,
            (model::UserInfo{expected.id, expected.email, expected.verified_email, expected.name,
                             expected.given_name, expected.family_name, expected.picture}));
  const auto sent = last_sent();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.path, "/oauth2/v1/userinfo");
  EXPECT_EQ(sent.raw_query, "alt=json");
  EXPECT_EQ(sent.body, "");
  EXPECT_EQ(test::own_headers(sent), std::vector<std::string>{"Authorization: Bearer " + token});
  EXPECT_TRUE(log_.contains("Get profile with token: ***"));
}

TEST_F(OauthRequestsTest, ProfileFailures) {
  struct Case {
    std::string name;
    std::string token;
    // Without an answer the fake handles the request itself and refuses the unknown token.
    std::optional<fake::Answer> answer;
    ErrorResponse page;
  };
  // The columns show where reading stopped: 87 is the closing brace of the body that lacks
  // given_name, 23 the closing quote of "yes".
  const Case cases[] = {
      {"a token Google does not know", "hidden-token", std::nullopt, kParseError},
      {"a profile without given_name",
       "hidden-token",
       fake::Answer{200,
                    {},
                    R"({"id":"1","email":"e","verified_email":true,"name":"N",)"
                    R"("family_name":"F","picture":"p"})"},
       {ErrorCode::ParseError, "missing field `given_name` at line 1 column 87"}},
      {"a profile whose verified_email is a text",
       "hidden-token",
       fake::Answer{200, {}, R"({"verified_email":"yes"})"},
       {ErrorCode::ParseError,
        R"(invalid type: string "yes", expected a boolean at line 1 column 23)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) session_.google.script("GET", "/oauth2/v1/userinfo", *c.answer);
    EXPECT_EQ(get_profile(c.token).error(), c.page);
  }
}

TEST_F(OauthRequestsTest, NothingIsSentOfflineOrWithATokenThatCannotBeAHeader) {
  {
    // The inner block ends the override, so the probe answers again below and the later failures
    // are kSendFailed instead of kOffline.
    varnu::test::ScopedEnv offline("VARNU_PROBE_URL", test::kClosedProbeUrl);
    EXPECT_EQ(get_token(client(), {issued_code(), kVerifier, kRedirect}).error(), kOffline);
    EXPECT_EQ(get_profile("hidden-token").error(), kOffline);
  }
  // A line break would end the Authorization header and start another one, so the call fails
  // before anything reaches the fake.
  EXPECT_EQ(get_profile("hidden-token\r\nX-Injected: 1").error(), kSendFailed);
  EXPECT_TRUE(session_.google.requests().empty());

  // Only the token origin is closed here; the probe still passes, so the failure comes from the
  // request itself.
  varnu::test::ScopedEnv closed("VARNU_GOOGLE_TOKEN_ORIGIN", "http://127.0.0.1:9");
  EXPECT_EQ(get_token(client(), {issued_code(), kVerifier, kRedirect}).error(), kSendFailed);
}

}  // namespace
}  // namespace zentrova::networking::oauth
