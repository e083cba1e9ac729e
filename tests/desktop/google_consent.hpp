#pragma once
// Google sign-in as the user's browser goes through it, for the desktop suites: the program's
// listener started, its consent page agreed to on the fake Google, and the redirect followed.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "src/google/redirect_query.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "zentrova/fake_google/fake_google.hpp"
#include "zentrova/network/http.hpp"

namespace varnu::desktop {

// The query of a URL as key and value pairs.
inline std::map<std::string, std::string> query_of(const std::string& url) {
  std::map<std::string, std::string> query;
  for (auto& [key, value] : google::form_pairs(url.substr(url.find('?') + 1))) query[key] = value;
  return query;
}

// What Google sent back to the program's listener.
struct GoogleConsent {
  std::string code;
  std::string state;
};

// The user agrees on Google's consent page and the browser follows the redirect to the
// program's listener, which hands it to the page. Call inside ASSERT_NO_FATAL_FAILURE.
inline void agree_on_google_consent(const DesktopApp& app, zentrova::fake::FakeGoogle& fake,
                                    GoogleConsent& consent) {
  const Outcome port = app.invoke("start_server");
  ASSERT_TRUE(port.ok) << port.value;
  const std::string redirect_uri = "http://127.0.0.1:" + std::to_string(port.value.get<int>());
  const Outcome page = app.invoke("get_consent_url", {{"redirectUri", redirect_uri}});
  ASSERT_TRUE(page.ok) << page.value;
  auto query = query_of(page.value.get<std::string>());
  consent = {fake.issue_code(query["code_challenge"], redirect_uri), query["state"]};
  auto browser = zentrova::network::HttpClient::create();
  auto done = browser->send(zentrova::network::Request(
      zentrova::network::Method::Get, redirect_uri + "/?state=" + consent.state +
                                          "&code=" + consent.code +
                                          "&scope=email%20profile&authuser=0&prompt=consent"));
  ASSERT_TRUE(done) << done.error().description;
}

}  // namespace varnu::desktop
