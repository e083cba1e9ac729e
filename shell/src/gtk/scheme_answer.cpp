/*
 * Turns a body or a failure into the one finish call that ends a WebKit scheme request. Bytes are
 * wrapped as an in-memory stream and take the same path as a stream, where the type and headers
 * are set; a failure travels as a GError instead. A stream passed in stays the caller's to
 * release.
 */
#include "gtk/scheme_answer.hpp"

namespace varnu::shell::gtk {

void finish_with_bytes(WebKitURISchemeRequest* request, std::vector<std::uint8_t> body,
                       const std::string& mime_type) {
  // The vector moves to the heap because WebKit may still read the stream after this function
  // returns; the free function deletes it with the last reference to the GBytes.
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  finish_with_stream(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)), mime_type);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void finish_with_stream(WebKitURISchemeRequest* request, GInputStream* body, gint64 length,
                        const std::string& mime_type) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, length);
  webkit_uri_scheme_response_set_content_type(response, mime_type.c_str());
  // The page's fetch() sees the type as a header too; no other header, and no policy, is sent.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", mime_type.c_str());
  // The response takes ownership of the headers, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code,
                       const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace varnu::shell::gtk
