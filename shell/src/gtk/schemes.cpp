/*
 * Registers the schemes on a web context and answers their requests. An application-origin request
 * is either a posted bridge call, handed on whole, or a front-end file looked up through
 * serve_asset; a local-file request goes to read_local_file, which decides what may be read. The
 * callbacks hold raw pointers to the shell and its application, so both must outlive the requests.
 */
#include "gtk/schemes.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "app/application.hpp"
#include "gtk/gtk_shell.hpp"
#include "gtk/posted_call.hpp"
#include "gtk/scheme_answer.hpp"
#include "origin/app_origin.hpp"
#include "origin/local_file.hpp"
#include "varnu/shell/asset_server.hpp"

namespace varnu::shell::gtk {
namespace {

void answer_app_origin(WebKitURISchemeRequest* request, gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  // Posted calls are sorted out before the asset check, so they do not depend on the application
  // having front-end files.
  if (is_posted_call(request)) {
    answer_posted_call(request, shell);
    return;
  }
  const Application& app = shell.app();
  const AssetProvider* assets = app.context().assets.get();
  if (assets == nullptr) {
    finish_with_error(request, G_IO_ERROR_NOT_FOUND, "the application has no front-end files");
    return;
  }
  auto response =
      serve_asset(*assets, webkit_uri_scheme_request_get_uri(request), origin::kAppOrigin);
  // serve_asset already falls back to the entry page for an unknown path, so an empty result means
  // that page is missing too.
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
                     WebKitURISchemeRequestCallback answer, void* data) {
  // The C calls need a terminating NUL, which a string_view does not promise.
  const std::string name(scheme);
  webkit_web_context_register_uri_scheme(context, name.c_str(), answer, data, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
}

}  // namespace

void register_schemes(WebKitWebContext* context, GtkShell& shell) {
  // The data pointer must have the type its callback casts back to: GtkShell here, Application for
  // local files.
  register_scheme(context, origin::kAppScheme, answer_app_origin, &shell);
  if (shell.app().context().asset_protocol_enabled) {
    register_scheme(context, origin::kLocalFileScheme, answer_local_file, &shell.app());
  }
}

}  // namespace varnu::shell::gtk
