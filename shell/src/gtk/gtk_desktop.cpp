/*
 * Serves desktop requests through GTK, GDK and GIO calls and hands failures back as text. The two
 * window operations first resolve a label to a live window through the shell, so an unknown or
 * already closed one ends as an error before GTK is asked for anything. Ending the program is
 * passed on to the shell, which runs the event loop.
 */
#include "gtk/gtk_desktop.hpp"

#include <gtk/gtk.h>

#include "gtk/gtk_shell.hpp"

namespace varnu::shell::gtk {
namespace {

std::expected<GtkWindow*, std::string> find_window(const GtkShell& shell, std::string_view label) {
  GtkWindow* window = shell.window(label);
  if (window == nullptr)
    return std::unexpected("no window labelled \"" + std::string(label) + "\"");
  return window;
}

}  // namespace

std::expected<void, std::string> GtkDesktop::write_clipboard_text(const std::string& text) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (clipboard == nullptr) return std::unexpected("the clipboard is not available");
  // GTK copies the text, so the caller's string need not outlive the call; the length counts
  // bytes, not characters.
  gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
  return {};
}

std::expected<void, std::string> GtkDesktop::open_url(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    // The message is copied before g_clear_error frees the error that holds it.
    std::string message = error ? error->message : "no handler";
    g_clear_error(&error);
    return std::unexpected("cannot open " + url + ": " + message);
  }
  return {};
}

std::expected<void, std::string> GtkDesktop::start_dragging(std::string_view window_label) {
  auto window = find_window(shell_, window_label);
  if (!window) return std::unexpected(window.error());
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(*window));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (pointer == nullptr) return std::unexpected("no pointer device to drag with");
  gint x = 0;
  gint y = 0;
  // Only a label arrives here, no button event, so the drag starts from the pointer's present
  // position on the screen.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(*window, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
  return {};
}

std::expected<void, std::string> GtkDesktop::toggle_maximize(std::string_view window_label) {
  auto window = find_window(shell_, window_label);
  if (!window) return std::unexpected(window.error());
  if (gtk_window_is_maximized(*window)) {
    gtk_window_unmaximize(*window);
  } else {
    gtk_window_maximize(*window);
  }
  return {};
}

void GtkDesktop::exit(int code) {
  shell_.quit(code);
}

}  // namespace varnu::shell::gtk
