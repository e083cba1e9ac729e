#pragma once
// What the application core needs of the window system: the desktop services, the main-thread
// hop, start scripts for new pages and the delivery of events into a page. The GTK backend is the
// only implementation; the core stays free of GTK.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "varnu/shell/app.hpp"

namespace varnu::shell {

class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual Desktop& desktop() = 0;
  // Callable from any thread; `work` runs on the main thread.
  virtual void run_on_main(std::function<void()> work) = 0;
  // Main thread: puts `script` into every page loaded from now on.
  virtual void add_start_script(const std::string& script) = 0;
  // Main thread: calls window.__varnu.__dispatch(handler, event) in the web view's page.
  virtual void dispatch_to_page(std::string_view webview_label, std::uint32_t handler,
                                const Json& event) = 0;
};

}  // namespace varnu::shell
