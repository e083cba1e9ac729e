#pragma once
// The fake platform on the Dev address (127.0.0.1:8088), with the program's settings pointed at
// it: the client secret it expects and its probe. Tests that use it take the port-8088 lock.

#include <string>
#include <vector>

#include "varnu/test/environment.hpp"
#include "zentrova/fake_platform/fake_platform.hpp"

namespace zentrova::test {

struct PlatformSession {
  fake::FakePlatform platform;
  varnu::test::ScopedEnv secret{"VARNU_PLATFORM_CLIENT_SECRET", platform.client_secret()};
  varnu::test::ScopedEnv probe{"VARNU_PROBE_URL", platform.probe_url()};
};

// The headers a request carried besides the framing the HTTP client adds by itself (Host and
// Content-Length), in order, as "Name: value".
inline std::vector<std::string> own_headers(const fake::RecordedRequest& request) {
  std::vector<std::string> headers;
  for (const auto& [name, value] : request.headers) {
    if (name == "Host" || name == "Content-Length") continue;
    headers.push_back(std::string(name).append(": ").append(value));
  }
  return headers;
}

// A probe address where nothing listens: the machine reads as offline.
inline constexpr const char* kClosedProbeUrl = "http://127.0.0.1:9/";

}  // namespace zentrova::test
