#pragma once
// The GTK3 + WebKitGTK backend: the web context with the application origin and the local-file
// scheme, the windows with their web views, the bridge's script message handler, the navigation
// lock, WebKit automation on request, and the event loop.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.hpp"
#include "app/frontend.hpp"
#include "bridge/envelope.hpp"
#include "gtk/gtk_desktop.hpp"

namespace varnu::shell::gtk {

struct WindowSlot;

class GtkShell final : public Frontend {
 public:
  // gtk_init_check must have succeeded. Attaches itself to `app`.
  explicit GtkShell(Application& app);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Creates every configured window whose create flag is on; its page starts loading.
  std::expected<void, std::string> open_windows();
  // Runs the event loop until the last window closes or quit(); returns the exit code.
  int run();
  void quit(int code);

  GtkWindow* window(std::string_view label) const;

  // Frontend
  Desktop& desktop() override { return desktop_; }
  void run_on_main(std::function<void()> work) override;
  void add_start_script(const std::string& script) override;
  void dispatch_to_page(std::string_view webview_label, std::uint32_t handler,
                        const Json& event) override;

  // Signal handlers' entry points.
  // A call from the page shown in `view`, by either way in: its message channel or a request it
  // posted to the application origin.
  void handle_page_call(WebKitWebView* view, std::expected<bridge::Call, std::string> call,
                        Reply reply);
  void window_destroyed(WindowSlot& slot);
  Application& app() { return app_; }
  // The secret the page's bridge script sends with each call it posts.
  const std::string& call_token() const { return call_token_; }

 private:
  std::expected<void, std::string> open_window(const WindowConfig& config);
  const WindowSlot* find(std::string_view label) const;

  Application& app_;
  GtkDesktop desktop_;
  WebKitWebContext* web_context_ = nullptr;
  bool automation_ = false;
  std::string call_token_;
  std::vector<std::string> start_scripts_;
  std::vector<std::unique_ptr<WindowSlot>> windows_;
  bool running_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
};

}  // namespace varnu::shell::gtk
