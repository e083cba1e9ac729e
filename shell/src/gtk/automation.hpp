#pragma once
// WebKit automation, so WebKitWebDriver can drive the real window in desktop tests. It is on only
// when the environment has VARNU_AUTOMATION=1; the driver then gets the application's own web view.

#include <webkit2/webkit2.h>

namespace varnu::shell::gtk {

class GtkShell;

bool automation_requested();
void enable_automation(WebKitWebContext* context, GtkShell& shell);

}  // namespace varnu::shell::gtk
