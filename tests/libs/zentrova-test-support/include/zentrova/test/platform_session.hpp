#pragma once
// The fake platform on the Dev address (127.0.0.1:8088), with the program's settings pointed at
// it: the client secret it expects and its probe. Tests that use it take the port-8088 lock.

#include <string>

#include "varnu/test/environment.hpp"
#include "zentrova/fake_platform/fake_platform.hpp"

namespace zentrova::test {

struct PlatformSession {
  fake::FakePlatform platform;
  varnu::test::ScopedEnv secret{"VARNU_PLATFORM_CLIENT_SECRET", platform.client_secret()};
  varnu::test::ScopedEnv probe{"VARNU_PROBE_URL", platform.probe_url()};
};

// A probe address where nothing listens: the machine reads as offline.
inline constexpr const char* kClosedProbeUrl = "http://127.0.0.1:9/";

}  // namespace zentrova::test
