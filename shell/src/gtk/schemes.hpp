#pragma once
// The web context's two schemes: the application origin "varnu", answered from the embedded
// front-end files, and the local-file scheme "asset", answered from the application data folder.
// Both are secure and CORS-enabled so the page's module scripts and images load. The application
// origin also takes the bridge calls the page posts.

#include <webkit2/webkit2.h>

namespace varnu::shell::gtk {

class GtkShell;

void register_schemes(WebKitWebContext* context, GtkShell& shell);

}  // namespace varnu::shell::gtk
