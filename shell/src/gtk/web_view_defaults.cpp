#include "gtk/web_view_defaults.hpp"

namespace varnu::shell::gtk {

void set_web_context_defaults(WebKitWebContext* context) {
  // One page whose files come from the executable: WebKit's memory and disk caches for browsing
  // would only hold copies of what the application origin serves at once anyway.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

void set_web_view_defaults(WebKitSettings* settings) {
  webkit_settings_set_enable_javascript(settings, TRUE);
  // The page is text, lists and an editor: painting it on the CPU is quick, while GPU
  // compositing roughly doubles the web process's memory (and with a software GL, as on a
  // virtual display, its time to first paint).
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace varnu::shell::gtk
