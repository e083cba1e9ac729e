// Google sign-in from the page of the real window: the consent URL comes back through the bridge,
// the browser's redirect to the bound port reaches the page as its event, and the page's chain of
// commands goes on from the payload.

#include <gtest/gtest.h>

#include <map>

#include "src/google/redirect_query.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "zentrova/network/http.hpp"
#include "zentrova/test/google_session.hpp"

namespace varnu::desktop {
namespace {

namespace network = zentrova::network;

TEST(DesktopGoogleSignIn, TheRedirectToTheBoundPortRaisesTheEventInThePage) {
  zentrova::test::GoogleSession google;  // the program starts with its settings
  DesktopApp app(varnu_binary());

  const Json listening = app.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    const v = window.__varnu;
    window.signInEvents = [];
    const handler = v.transformCallback((event) => window.signInEvents.push(event));
    v.invoke("plugin:event|listen", { event: "oauth_redirect_uri", target: { kind: "Any" }, handler })
      .then(() => done(true), (error) => done({ error }));
  )JS");
  ASSERT_EQ(listening, true) << listening;

  const Outcome port = app.invoke("start_server");
  ASSERT_TRUE(port.ok) << port.value;
  const std::string redirect_uri = "http://127.0.0.1:" + std::to_string(port.value.get<int>());
  const Outcome consent = app.invoke("get_consent_url", {{"redirectUri", redirect_uri}});
  ASSERT_TRUE(consent.ok) << consent.value;
  const std::string url = consent.value;
  std::map<std::string, std::string> query;
  for (auto& [key, value] : google::form_pairs(url.substr(url.find('?') + 1))) query[key] = value;
  EXPECT_EQ(query["redirect_uri"], redirect_uri);
  EXPECT_EQ(query["state"].size(), 43U);
  EXPECT_EQ(query["code_challenge"].size(), 43U);
  EXPECT_EQ(query["code_challenge_method"], "S256");

  // The user agrees; Google sends the browser back to the bound port.
  const std::string code = google.google.issue_code(query["code_challenge"], redirect_uri);
  auto browser = network::HttpClient::create();
  auto done = browser->send(network::Request(
      network::Method::Get, redirect_uri + "/?state=" + query["state"] + "&code=" + code +
                                "&scope=email%20profile&authuser=0&prompt=consent"));
  ASSERT_TRUE(done) << done.error().description;
  EXPECT_EQ(done->status, 200);

  ASSERT_TRUE(app.wait_until("return window.signInEvents.length > 0;"));
  const Json events = app.run("return window.signInEvents;");
  ASSERT_EQ(events.size(), 1U) << events;
  EXPECT_EQ(events[0]["event"], "oauth_redirect_uri");
  const Json payload = events[0]["payload"];
  // The keys in the page, in the order the page sees them.
  EXPECT_EQ(
      app.run("return JSON.stringify(window.signInEvents[0].payload);"),
      R"({"code":")" + code + R"(","scope":"email profile","authuser":0,"prompt":"consent"})");

  const Outcome token = app.invoke("get_token", {{"oauthRedirect", payload}});
  ASSERT_TRUE(token.ok) << token.value;
  const std::string access_token = token.value["access_token"];
  const Outcome profile = app.invoke("get_profile", {{"accessToken", access_token}});
  ASSERT_TRUE(profile.ok) << profile.value;
  EXPECT_EQ(profile.value["email"], google.google.options().profile.email);

  const std::string log = app.log();
  EXPECT_NE(log.find("Received URL: " + redirect_uri + "/"), std::string::npos) << log;
  for (const std::string& secret :
       {code, query["state"], access_token, google.google.options().client_secret}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace varnu::desktop
