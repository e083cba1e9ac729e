/*
 * Checks the parts of a Google sign-in that need no network: which redirect addresses are
 * accepted, how the returned query is read, how the PKCE values are made, and how pending sign-ins
 * are matched. In the last of these, a sign-in is begun, claimed by its redirect, and then kept
 * under its code until that code is taken. Each of the later steps works once, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "src/google/pkce.hpp"
#include "src/google/redirect_query.hpp"
#include "src/google/sign_ins.hpp"

namespace varnu::google {
namespace {

TEST(RedirectTarget, OnlyPlainHttpToLoopbackNamesAListener) {
  struct Case {
    std::string_view uri;
    std::optional<RedirectTarget> target;
  };
  // A missing port means 80 and a missing path means "/", while query and fragment are dropped.
  // Ports 0 and 65536 lie just outside the valid range. The host must match as a whole:
  // 127.0.0.1.example.com only begins like a loopback address, and a user part before the host is
  // refused too.
  const Case cases[] = {
      {"http://127.0.0.1:8000", RedirectTarget{8000, "/"}},
      {"http://localhost:8003/callback?x=1#top", RedirectTarget{8003, "/callback"}},
      {"HTTP://LocalHost:8001/", RedirectTarget{8001, "/"}},
      {"http://[::1]:8002", RedirectTarget{8002, "/"}},
      {"http://127.0.0.1", RedirectTarget{80, "/"}},
      {"http://127.0.0.1?x", RedirectTarget{80, "/"}},
      {"https://127.0.0.1:8000", std::nullopt},
      {"http://example.com:8000", std::nullopt},
      {"http://127.0.0.1.example.com:8000", std::nullopt},
      {"http://user@127.0.0.1:8000", std::nullopt},
      {"http://127.0.0.1:0", std::nullopt},
      {"http://127.0.0.1:65536", std::nullopt},
      {"http://127.0.0.1:80a", std::nullopt},
      {"urn:ietf:wg:oauth:2.0:oob", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redirect_target(c.uri), c.target) << c.uri;
  }
}

TEST(RedirectQuery, PairsAreFormDecoded) {
  // A plus sign decodes to a space and %2B to a plus. The empty piece between two ampersands is
  // skipped, but a pair with an empty name or value is kept, and broken escapes such as %zz stay
  // as written.
  EXPECT_EQ(form_pairs("a=1&b=x+y%20z%2B&&c&=v&d=%zz%4&e=%C3%A9"),
            (std::vector<QueryPair>{
                {"a", "1"}, {"b", "x y z+"}, {"c", ""}, {"", "v"}, {"d", "%zz%4"}, {"e", "é"}}));
  EXPECT_EQ(form_pairs(""), std::vector<QueryPair>{});
}

TEST(RedirectQuery, ReadsTheFourFieldsOfGooglesRedirect) {
  struct Case {
    std::string_view query;
    std::expected<zentrova::model::OauthRedirect, std::string> read;
  };
  using zentrova::model::OauthRedirect;
  // Fields may come in any order, and unknown ones such as hd are ignored, but a repeated code is
  // an error. Decoding comes before the number check, so "+5" is reported as " 5" and "%2B5" as
  // "+5"; both are refused, while "05" reads as 5. 2147483648 is one more than a signed 32-bit
  // integer can hold.
  const Case cases[] = {
      {"code=4%2F0Ab&scope=email%20profile&authuser=0&prompt=consent",
       OauthRedirect{"4/0Ab", "email profile", 0, "consent"}},
      {"state=s&iss=https%3A%2F%2Faccounts.google.com&prompt=none&authuser=-1&hd=x.io&scope=a+b"
       "&code=c",
       OauthRedirect{"c", "a b", -1, "none"}},
      {"code=c&scope=s&authuser=05&prompt=p", OauthRedirect{"c", "s", 5, "p"}},
      {"scope=s&authuser=0&prompt=p", std::unexpected("missing field `code`")},
      {"error=access_denied&state=s", std::unexpected("missing field `code`")},
      {"code=c&scope=s&prompt=p", std::unexpected("missing field `authuser`")},
      {"code=c&scope=s&authuser=abc&prompt=p",
       std::unexpected("`authuser` is not a 32-bit integer: abc")},
      {"code=c&scope=s&authuser=+5&prompt=p",
       std::unexpected("`authuser` is not a 32-bit integer:  5")},
      {"code=c&scope=s&authuser=%2B5&prompt=p",
       std::unexpected("`authuser` is not a 32-bit integer: +5")},
      {"code=c&scope=s&authuser=2147483648&prompt=p",
       std::unexpected("`authuser` is not a 32-bit integer: 2147483648")},
      {"code=c&scope=s&authuser=&prompt=p",
       std::unexpected("`authuser` is not a 32-bit integer: ")},
      {"code=c&code=d&scope=s&authuser=0&prompt=p", std::unexpected("duplicate field `code`")},
      {"code=%FF&scope=s&authuser=0&prompt=p", std::unexpected("`code` is not UTF-8")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(oauth_redirect_from_query(c.query), c.read) << c.query;
  }
}

TEST(Pkce, TheChallengeIsTheUnpaddedBase64UrlOfTheVerifiersSha256) {
  // This pair is the worked example from the PKCE standard, so it checks the hash and the encoding
  // against an outside result.
  EXPECT_EQ(code_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  std::set<std::string> tokens;
  for (int i = 0; i < 8; ++i) {
    const std::string token = random_token();
    // 43 characters is the unpadded base64url length of 32 bytes (256 bits at 6 per character,
    // rounded up), and also the shortest verifier that PKCE allows.
    EXPECT_EQ(token.size(), 43U);
    EXPECT_EQ(
        token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos)
        << token;
    tokens.insert(token);
  }
  // The set drops duplicates, so eight entries mean that no token came twice.
  EXPECT_EQ(tokens.size(), 8U);
}

TEST(SignIns, ARedirectClaimsItsOwnSignInOnceAndItsCodeIsTakenOnce) {
  SignIns sign_ins;
  // Both sign-ins share port and path and differ only in host name, so the state alone has to tell
  // them apart.
  const SignIn first = sign_ins.begin("http://127.0.0.1:8001/cb");
  const SignIn second = sign_ins.begin("http://localhost:8001/cb");
  EXPECT_NE(first.state, second.state);
  EXPECT_NE(first.code_verifier, second.code_verifier);

  // Unknown state, wrong port, wrong path and shortened state are each refused. None of these
  // attempts may use up the sign-in, because the correct claim that follows must still succeed.
  EXPECT_FALSE(sign_ins.claim("not-a-state", 8001, "/cb"));
  EXPECT_FALSE(sign_ins.claim(first.state, 8000, "/cb"));
  EXPECT_FALSE(sign_ins.claim(first.state, 8001, "/"));
  EXPECT_FALSE(sign_ins.claim(first.state.substr(1), 8001, "/cb"));
  auto claimed = sign_ins.claim(first.state, 8001, "/cb");
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->code_verifier, first.code_verifier);
  EXPECT_EQ(claimed->redirect_uri, "http://127.0.0.1:8001/cb");
  EXPECT_FALSE(sign_ins.claim(first.state, 8001, "/cb"));
  // Claiming the first sign-in leaves the second one pending.
  EXPECT_TRUE(sign_ins.claim(second.state, 8001, "/cb"));

  sign_ins.keep_code("code-1", *claimed);
  // Asking for an unknown code gives nothing and leaves the kept one in place; the right code then
  // works a single time.
  EXPECT_FALSE(sign_ins.take_code("code-2"));
  auto taken = sign_ins.take_code("code-1");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->code_verifier, first.code_verifier);
  EXPECT_FALSE(sign_ins.take_code("code-1"));
}

}  // namespace
}  // namespace varnu::google
