// The HTTP client over libcurl: one easy handle per client, nothing shared between calls.

#include <curl/curl.h>

#include <mutex>

#include <fmt/format.h>

#include "case_insensitive.hpp"
#include "zentrova/network/http.hpp"

namespace zentrova::network {
namespace {

void initialise_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

bool append(HeaderList& list, const std::string& line) {
  curl_slist* next = curl_slist_append(list.get(), line.c_str());
  if (next == nullptr) return false;
  // `next` heads the same list, now one line longer: ownership passes to it.
  (void)list.release();
  list.reset(next);
  return true;
}

// What arrives while a response is read.
struct Incoming {
  Response response;
  bool headers_complete = false;
  const HttpClient::BodyWanted* wants_body = nullptr;
  bool body_skipped = false;    // the headers told that the body is not wanted
  bool body_too_large = false;  // the body ran past kBodySizeLimit
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& incoming = *static_cast<Incoming*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // Each status line starts a new response (after 1xx answers).
    incoming.response.headers.clear();
    incoming.headers_complete = false;
    std::size_t space = line.find(' ');
    incoming.response.status = space == std::string_view::npos
                                   ? 0
                                   : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
    return size * count;
  }
  if (line.empty()) {
    incoming.headers_complete = incoming.response.status >= 200;
    if (incoming.headers_complete && !(*incoming.wants_body)(incoming.response)) {
      // Any other count than the one given ends the transfer here, before a byte of the body.
      incoming.body_skipped = true;
      return 0;
    }
    return size * count;
  }
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return size * count;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  incoming.response.headers.push_back(
      Header{std::string(line.substr(0, colon)), std::string(value)});
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& incoming = *static_cast<Incoming*>(user);
  if (size * count > kBodySizeLimit - incoming.response.body.size()) {
    // Any other count than the one given ends the transfer here.
    incoming.body_too_large = true;
    incoming.response.body.clear();
    return 0;
  }
  incoming.response.body.append(data, size * count);
  return size * count;
}

long milliseconds(std::chrono::seconds limit) {
  return static_cast<long>(std::chrono::milliseconds(limit).count());
}

ClientError client_error(CURLcode code, const char* detail) {
  std::string description = curl_easy_strerror(code);
  if (detail != nullptr && *detail != '\0') description += fmt::format(": {}", detail);
  return ClientError{scrub_secrets(description)};
}

}  // namespace

struct HttpClient::Handle {
  CURL* curl = nullptr;
  TimeLimits limits;
  ~Handle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
};

HttpClient::HttpClient(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

std::expected<HttpClient, ClientError> HttpClient::create(TimeLimits limits) {
  initialise_curl_once();
  auto handle = std::make_unique<Handle>();
  handle->limits = limits;
  handle->curl = curl_easy_init();
  if (handle->curl == nullptr)
    return std::unexpected(ClientError{"the HTTP client could not be created"});
  return HttpClient(std::move(handle));
}

std::expected<Response, ClientError> HttpClient::send(const Request& request) {
  return perform(request, [](const Response&) { return true; });
}

std::expected<Response, ClientError> HttpClient::send(const Request& request,
                                                      const BodyWanted& wants_body) {
  return perform(request, wants_body);
}

std::expected<Response, ClientError> HttpClient::send_for_headers(const Request& request) {
  return perform(request, [](const Response&) { return false; });
}

std::expected<Response, ClientError> HttpClient::perform(const Request& request,
                                                         const BodyWanted& wants_body) {
  if (request.build_error())
    return std::unexpected(ClientError{"builder error: " + *request.build_error()});
  CURL* curl = handle_->curl;
  curl_easy_reset(curl);

  HeaderList headers;
  for (const auto& header : request.headers()) {
    // libcurl sends "Name;" as a header with an empty value; "Name:" would remove the header, and
    // so would "Name:" followed by blanks alone. Blanks around a value are no part of it in HTTP,
    // so a value of blanks is the empty value.
    const bool blank = header.value.find_first_not_of(" \t") == std::string::npos;
    std::string line = blank ? header.name + ";" : header.name + ": " + header.value;
    if (!append(headers, line)) return std::unexpected(ClientError{"builder error: out of memory"});
  }
  // A request carries the headers its caller set and no others: libcurl would add "Accept: */*".
  if (!request.has_header("Accept") && !append(headers, "Accept:"))
    return std::unexpected(ClientError{"builder error: out of memory"});
  bool has_body = request.body().has_value() || request.method() == Method::Post ||
                  request.method() == Method::Put;
  // libcurl would otherwise add a form Content-Type to any body, and Expect to a large one.
  if (has_body && !request.has_header("Content-Type") && !append(headers, "Content-Type:")) {
    return std::unexpected(ClientError{"builder error: out of memory"});
  }
  if (has_body && !append(headers, "Expect:"))
    return std::unexpected(ClientError{"builder error: out of memory"});

  char detail[CURL_ERROR_SIZE] = {};
  Incoming incoming;
  incoming.wants_body = &wants_body;
  curl_easy_setopt(curl, CURLOPT_URL, request.url().c_str());
  const TimeLimits& limits = handle_->limits;
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits.connect));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(limits.total));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  // Behind a proxy, the proxy's own answer to the tunnel it opens for HTTPS is not the answer to
  // the request: only what comes through the tunnel is.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &incoming);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &incoming);
  if (request.method() == Method::Put || request.method() == Method::Delete) {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST,
                     std::string(method_name(request.method())).c_str());
  }
  if (has_body) {
    const std::string& body = request.body() ? *request.body() : std::string();
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
  }
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

  CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) {
    ClientError error = incoming.body_too_large
                            ? ClientError{fmt::format("body larger than {} bytes", kBodySizeLimit)}
                            : client_error(code, detail);
    if (!incoming.headers_complete) return std::unexpected(std::move(error));
    if (!incoming.body_skipped) incoming.response.body_error = std::move(error);
  }
  return std::move(incoming.response);
}

}  // namespace zentrova::network
