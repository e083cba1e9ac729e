#pragma once
// Desktop services on GTK: clipboard, the user's default URL handler, moving and maximising a
// window, ending the event loop.

#include "varnu/shell/app.hpp"

namespace varnu::shell::gtk {

class GtkShell;

class GtkDesktop final : public Desktop {
 public:
  explicit GtkDesktop(GtkShell& shell) : shell_(shell) {}

  std::expected<void, std::string> write_clipboard_text(const std::string& text) override;
  std::expected<void, std::string> open_url(const std::string& url) override;
  std::expected<void, std::string> start_dragging(std::string_view window_label) override;
  std::expected<void, std::string> toggle_maximize(std::string_view window_label) override;
  void exit(int code) override;

 private:
  GtkShell& shell_;
};

}  // namespace varnu::shell::gtk
