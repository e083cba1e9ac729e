/*
 * Lets a WebKit automation session drive the shell's existing main window instead of a new one.
 * Once enabled on the web context, a starting session is told the application's name and version
 * and gets a handler that hands over the view when the session asks for one. The shell travels
 * through both signals as a bare pointer, so it must outlive them.
 */
#include "gtk/automation.hpp"

#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string_view>

#include "gtk/gtk_shell.hpp"

namespace varnu::shell::gtk {
namespace {

WebKitWebView* hand_over_view(WebKitAutomationSession* /*session*/, gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  GtkWindow* window = shell.window("main");
  if (window == nullptr) return nullptr;
  // The cast relies on the web view being the window's direct child.
  return WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(window)));
}

void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  const auto& package = shell.app().context().package;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, package.name.c_str());
  webkit_application_info_set_version(info, static_cast<guint64>(package.version.major),
                                      static_cast<guint64>(package.version.minor),
                                      static_cast<guint64>(package.version.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(hand_over_view), data);
}

}  // namespace

bool automation_requested() {
  // Only the exact value "1" counts; "true" or an empty value does not.
  const char* value = std::getenv("VARNU_AUTOMATION");
  return value != nullptr && std::string_view(value) == "1";
}

void enable_automation(WebKitWebContext* context, GtkShell& shell) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
}

}  // namespace varnu::shell::gtk
