#pragma once
// The WebKit settings every window of the program gets, in one place, so that whatever else shows
// a web view beside the program (the start-up benchmark's bare window) can get the same ones.

#include <webkit2/webkit2.h>

namespace varnu::shell::gtk {

// For the one web context the windows share.
void set_web_context_defaults(WebKitWebContext* context);
// For each web view's settings.
void set_web_view_defaults(WebKitSettings* settings);

}  // namespace varnu::shell::gtk
