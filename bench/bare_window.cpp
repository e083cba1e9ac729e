// The baseline of the start-up and typing benchmarks: the least a GTK3 + WebKitGTK program does
// to show a page, with the WebKit settings Varnu's windows get.
//
//   bare-webkit-window                    a one-line page
//   bare-webkit-window --textarea <file>  one <textarea> holding the file, focused, the caret at
//                                         its end

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "gtk/web_view_defaults.hpp"

namespace {

std::string escaped_html(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string textarea_page(const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return "<!doctype html><html><head><style>html, body { margin: 0; height: 100%; }"
         "textarea { box-sizing: border-box; width: 100%; height: 100%; border: 0; }</style>"
         "</head><body><textarea spellcheck=\"false\">" +
         escaped_html(text.str()) +
         "</textarea><script>const area = document.querySelector('textarea'); area.focus();"
         "area.setSelectionRange(area.value.length, area.value.length);</script></body></html>";
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) return 1;
  const bool textarea = argc == 3 && std::strcmp(argv[1], "--textarea") == 0;
  WebKitWebContext* context = webkit_web_context_new();
  varnu::shell::gtk::set_web_context_defaults(context);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  varnu::shell::gtk::set_web_view_defaults(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  const std::string page = textarea ? textarea_page(argv[2]) : "<p>Hello</p>";
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page.c_str(), "http://localhost/");
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(view);
  gtk_main();
  return 0;
}
