#pragma once
// The HTTP client every platform and Google call is made with: one client per call, default
// settings (TLS verification on, no redirects followed), headers appended in the caller's order and
// sent exactly as spelled, and no header of the client's own choosing beyond the message framing
// (Host, Content-Length). Nothing waits forever on a peer: connecting, a transfer that stalls and
// the whole call are limited (below), and tripping a limit fails the call like any failure to
// send.

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zentrova::network {

// How long connecting may take, name lookup and TLS handshake included.
inline constexpr std::chrono::seconds kConnectTimeLimit{15};
// Once connected, a transfer that moves fewer than kStallBytesPerSecond bytes a second for
// kStallTimeLimit (waiting for the answer included) is given up.
inline constexpr std::chrono::seconds kStallTimeLimit{20};
inline constexpr long kStallBytesPerSecond = 1;
// The whole call, connecting included. A peer that keeps a transfer moving by a few bytes a second
// never stalls, and no floor on the speed stops one that sends just above it; this does. A real
// answer is a few kilobytes of JSON that starts within the stall limit, which even a slow link
// delivers in a fraction of the rest.
inline constexpr std::chrono::seconds kTotalTimeLimit{60};

// The most body bytes a call reads. Real answers are a few kilobytes of JSON; a body that runs
// past this is given up as it arrives, before it is held, and fails the call like a transfer that
// breaks off.
inline constexpr std::size_t kBodySizeLimit = std::size_t{4} * 1024 * 1024;

// The limits of one client. Every call of the program uses the defaults; tests shorten them.
struct TimeLimits {
  std::chrono::seconds connect = kConnectTimeLimit;
  std::chrono::seconds stall = kStallTimeLimit;
  std::chrono::seconds total = kTotalTimeLimit;
};

// A failure of the client. The description names the kind of failure and its cause; it never
// holds a request's query, which carries the client secret.
struct ClientError {
  std::string description;
};

enum class Method { Get, Post, Put, Delete };

std::string_view method_name(Method method);

struct Header {
  std::string name;
  std::string value;
  friend bool operator==(const Header&, const Header&) = default;
};

// Whether a header value may be sent: tab and the bytes 32 to 126 and 128 to 255 only, so that a
// value can never end the header line and start another.
bool is_valid_header_value(std::string_view value);

class Request {
 public:
  Request(Method method, std::string url);

  // Appends a header; a header added twice is sent twice. A value that may not be sent makes the
  // request invalid, and sending it then fails without anything going out.
  Request& header(std::string name, std::string value);
  // The record as compact JSON; adds Content-Type "application/json" when there is none yet.
  Request& json_body(const nlohmann::ordered_json& body);
  // The text as given; sets no header.
  Request& raw_body(std::string body);

  Method method() const { return method_; }
  const std::string& url() const { return url_; }
  const std::vector<Header>& headers() const { return headers_; }
  const std::optional<std::string>& body() const { return body_; }
  // Why the request cannot be sent, if it cannot.
  const std::optional<std::string>& build_error() const { return build_error_; }
  bool has_header(std::string_view name) const;

 private:
  Method method_;
  std::string url_;
  std::vector<Header> headers_;
  std::optional<std::string> body_;
  std::optional<std::string> build_error_;
};

struct Response {
  int status = 0;
  std::vector<Header> headers;  // as received, in order
  std::string body;             // the raw bytes
  // Set when the status and headers arrived but the body could not be read to its end.
  std::optional<ClientError> body_error;

  // The first header of that name, compared without regard to letter case.
  const std::string* find_header(std::string_view name) const;
  // The body decoded with the charset of Content-Type (UTF-8 when none is named); sequences that
  // do not decode are replaced, not refused.
  std::expected<std::string, ClientError> text() const;
  std::expected<std::string, ClientError> bytes() const;
};

// One client for one call; released when the call ends.
class HttpClient {
 public:
  static std::expected<HttpClient, ClientError> create(TimeLimits limits = {});
  ~HttpClient();
  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;

  // Whether the body of an answer is read, decided from its status and headers.
  using BodyWanted = std::function<bool(const Response&)>;

  std::expected<Response, ClientError> send(const Request& request);
  // Sends the request; once the status and headers are in, `wants_body` tells whether the body is
  // read. A body not wanted is never waited for: the call returns with the headers, and the
  // connection is dropped with the client.
  std::expected<Response, ClientError> send(const Request& request, const BodyWanted& wants_body);
  // The same, never reading the body.
  std::expected<Response, ClientError> send_for_headers(const Request& request);

 private:
  std::expected<Response, ClientError> perform(const Request& request,
                                               const BodyWanted& wants_body);

  struct Handle;
  explicit HttpClient(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

// The status in its display form: "200 OK", or "599 <unknown status code>".
std::string status_display(int status);

// Removes the value of every client_secret= from a text before it may reach a log.
std::string scrub_secrets(std::string_view text);

}  // namespace zentrova::network
