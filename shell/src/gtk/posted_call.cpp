#include "gtk/posted_call.hpp"

#include <gio/gunixinputstream.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "bridge/call_token.hpp"
#include "bridge/envelope.hpp"
#include "gtk/gtk_shell.hpp"
#include "gtk/main_thread.hpp"
#include "gtk/scheme_answer.hpp"
#include "origin/app_origin.hpp"

namespace varnu::shell::gtk {
namespace {

const char* header(WebKitURISchemeRequest* request, std::string_view name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  return headers != nullptr ? soup_message_headers_get_one(headers, std::string(name).c_str())
                            : nullptr;
}

// Only the bridge's own script knows the secret, and it posts nothing but a text it made: asking
// WebKit for any other body, one made from a Blob or a form with files, ends the program.
bool carries_call_token(WebKitURISchemeRequest* request, std::string_view token) {
  const char* offered = header(request, bridge::kCallTokenHeader);
  return offered != nullptr && bridge::is_call_token(offered, token);
}

// The page's own origin, as the message channel admits. WebKit names the origin of a request
// from another one ("null" for a worker started from a data: URL) and names none for the page's
// own requests.
bool comes_from_app_origin(WebKitURISchemeRequest* request) {
  const char* origin = header(request, "Origin");
  return origin == nullptr ||
         std::string_view(origin) == origin::kAppOrigin.substr(0, origin::kAppOrigin.size() - 1);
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

// The answer's way back: one end of a socket pair is the response's body, read by WebKit; the
// other is written once the command answers. The response starts at once, with a space (JSON
// allows one before the envelope), so the page learns that the call has arrived while its
// answer is still to come.
struct AnswerChannel {
  GInputStream* body = nullptr;  // WebKit's end
  GIOStream* writer = nullptr;   // ours; a socket, so a reader gone away is an error, not SIGPIPE
};

std::optional<AnswerChannel> open_answer_channel() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
  GSocket* socket = g_socket_new_from_fd(ends[1], nullptr);
  if (socket == nullptr) {
    close(ends[0]);
    close(ends[1]);
    return std::nullopt;
  }
  AnswerChannel channel;
  channel.body = g_unix_input_stream_new(ends[0], TRUE);
  channel.writer = G_IO_STREAM(g_socket_connection_factory_create_connection(socket));
  g_socket_send(socket, " ", 1, nullptr, nullptr);
  g_object_unref(socket);
  return channel;
}

struct PendingWrite {
  GIOStream* writer;
  std::string text;
};

void on_answer_written(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<PendingWrite*>(data);
  // A page that went away meanwhile stopped reading; its answer is dropped.
  g_output_stream_write_all_finish(G_OUTPUT_STREAM(stream), result, nullptr, nullptr);
  g_io_stream_close(pending->writer, nullptr, nullptr);
  g_object_unref(pending->writer);
  delete pending;
}

// Writes the envelope on the main thread, whichever thread answers, then ends the body.
Reply channel_reply(GIOStream* writer) {
  return Reply([writer](bool ok, const Json& value) {
    post_to_main([writer, text = bridge::envelope(ok, value)]() mutable {
      auto* pending = new PendingWrite{writer, std::move(text)};
      g_output_stream_write_all_async(g_io_stream_get_output_stream(writer), pending->text.data(),
                                      pending->text.size(), G_PRIORITY_DEFAULT, nullptr,
                                      on_answer_written, pending);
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
  if (!comes_from_app_origin(request)) {
    finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED,
                      "the bridge answers only pages of the application origin");
    return;
  }
  if (!carries_call_token(request, shell.call_token())) {
    finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED,
                      "the posted bridge call does not come from the bridge");
    return;
  }
  auto body = read_body(request);
  if (!body) {
    finish_with_error(request, G_IO_ERROR_INVALID_DATA, "the posted bridge call has no body");
    return;
  }
  auto channel = open_answer_channel();
  if (!channel) {
    finish_with_error(request, G_IO_ERROR_FAILED, "the posted bridge call cannot be answered");
    return;
  }
  // The call is the program's before the page hears that it arrived.
  shell.handle_page_call(webkit_uri_scheme_request_get_web_view(request),
                         bridge::parse_posted_call(*body), channel_reply(channel->writer));
  finish_with_stream(request, channel->body, -1, "application/json");
  g_object_unref(channel->body);
}

}  // namespace varnu::shell::gtk
