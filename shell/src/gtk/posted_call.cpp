#include "gtk/posted_call.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/envelope.hpp"
#include "gtk/gtk_shell.hpp"
#include "gtk/main_thread.hpp"
#include "gtk/scheme_answer.hpp"

namespace varnu::shell::gtk {
namespace {

// The bridge posts its calls as text. WebKit ends the program when a body made from a Blob or
// a form with files is asked for, so nothing else is read. The type is only what the request
// says: a script of the page that posts a Blob here under this type by hand still ends the
// program, and the request shows nothing that tells the two apart.
constexpr std::string_view kPostedType = "text/plain;charset=UTF-8";

bool is_posted_text(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* type =
      headers != nullptr ? soup_message_headers_get_one(headers, "Content-Type") : nullptr;
  return type != nullptr && std::string_view(type) == kPostedType;
}

// The whole body; WebKit hands it over already in memory.
std::optional<std::string> read_body(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return std::nullopt;
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string body;
  for (;;) {
    const std::size_t had = body.size();
    body.resize(had + kChunk);
    gsize got = 0;
    if (!g_input_stream_read_all(stream, body.data() + had, kChunk, &got, nullptr, nullptr)) {
      g_object_unref(stream);
      return std::nullopt;
    }
    body.resize(had + got);
    if (got < kChunk) break;
  }
  g_object_unref(stream);
  return body;
}

// Answers the request with the envelope, on the main thread whichever thread answers.
Reply request_reply(WebKitURISchemeRequest* request) {
  g_object_ref(request);
  return Reply([request](bool ok, const Json& value) {
    post_to_main([request, text = bridge::envelope(ok, value)] {
      finish_with_bytes(request, std::vector<std::uint8_t>(text.begin(), text.end()),
                        "application/json");
      g_object_unref(request);
    });
  });
}

}  // namespace

bool is_posted_call(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  return method != nullptr && path != nullptr && std::string_view(method) == "POST" &&
         std::string_view(path) == "/" + std::string(bridge::kPostedCallPath);
}

void answer_posted_call(WebKitURISchemeRequest* request, GtkShell& shell) {
  if (!is_posted_text(request)) {
    finish_with_error(request, G_IO_ERROR_INVALID_DATA, "the posted bridge call is not a text");
    return;
  }
  auto body = read_body(request);
  if (!body) {
    finish_with_error(request, G_IO_ERROR_INVALID_DATA, "the posted bridge call has no body");
    return;
  }
  shell.handle_page_call(webkit_uri_scheme_request_get_web_view(request),
                         bridge::parse_posted_call(*body), request_reply(request));
}

}  // namespace varnu::shell::gtk
