#include "gtk/schemes.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "app/application.hpp"
#include "origin/app_origin.hpp"
#include "origin/local_file.hpp"
#include "varnu/shell/asset_server.hpp"

namespace varnu::shell::gtk {
namespace {

void finish_with_bytes(WebKitURISchemeRequest* request, std::vector<std::uint8_t> body,
                       const std::string& mime_type) {
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, mime_type.c_str());
  // The page's fetch() sees the type as a header too; no other header, and no policy, is sent.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", mime_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code,
                       const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void answer_app_origin(WebKitURISchemeRequest* request, gpointer data) {
  const auto& app = *static_cast<Application*>(data);
  const AssetProvider* assets = app.context().assets.get();
  if (assets == nullptr) {
    finish_with_error(request, G_IO_ERROR_NOT_FOUND, "the application has no front-end files");
    return;
  }
  auto response =
      serve_asset(*assets, webkit_uri_scheme_request_get_uri(request), origin::kAppOrigin);
  if (!response) {
    finish_with_error(request, G_IO_ERROR_NOT_FOUND, "the entry page cannot be produced");
    return;
  }
  finish_with_bytes(request, std::move(response->body), response->mime_type);
}

void answer_local_file(WebKitURISchemeRequest* request, gpointer data) {
  const auto& app = *static_cast<Application*>(data);
  auto data_dir = app.app_data_dir();
  if (!data_dir) {
    finish_with_error(request, G_IO_ERROR_NOT_FOUND, data_dir.error());
    return;
  }
  auto file = origin::read_local_file(webkit_uri_scheme_request_get_uri(request), *data_dir);
  if (!file) {
    finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED, file.error());
    return;
  }
  finish_with_bytes(request, std::move(file->body), file->mime_type);
}

void register_scheme(WebKitWebContext* context, std::string_view scheme,
                     WebKitURISchemeRequestCallback answer, Application& app) {
  const std::string name(scheme);
  webkit_web_context_register_uri_scheme(context, name.c_str(), answer, &app, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
}

}  // namespace

void register_schemes(WebKitWebContext* context, Application& app) {
  register_scheme(context, origin::kAppScheme, answer_app_origin, app);
  if (app.context().asset_protocol_enabled) {
    register_scheme(context, origin::kLocalFileScheme, answer_local_file, app);
  }
}

}  // namespace varnu::shell::gtk
