#pragma once
// The fake Google on a free loopback port, with the program's Google settings and its
// connectivity probe pointed at it.

#include "varnu/test/environment.hpp"
#include "zentrova/fake_google/fake_google.hpp"

namespace zentrova::test {

struct GoogleSession {
  fake::FakeGoogle google;
  varnu::test::ScopedEnv probe{"VARNU_PROBE_URL", google.probe_url()};
  varnu::test::ScopedEnv auth{"VARNU_GOOGLE_AUTH_ORIGIN", google.origin()};
  varnu::test::ScopedEnv token{"VARNU_GOOGLE_TOKEN_ORIGIN", google.origin()};
  varnu::test::ScopedEnv api{"VARNU_GOOGLE_API_ORIGIN", google.origin()};
  varnu::test::ScopedEnv client_id{"VARNU_GOOGLE_CLIENT_ID", google.options().client_id};
  varnu::test::ScopedEnv client_secret{"VARNU_GOOGLE_CLIENT_SECRET",
                                       google.options().client_secret};
};

}  // namespace zentrova::test
