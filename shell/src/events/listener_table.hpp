#pragma once
// The page's event listeners: which page handler (a callback id of window.__varnu) hears which
// event in which web view. Used on the main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnu::shell::events {

struct Listener {
  std::uint32_t event_id;
  std::string event;
  std::string webview_label;
  std::uint32_t handler;
};

class ListenerTable {
 public:
  // Records the listener and returns its event id.
  std::uint32_t listen(std::string event, std::string webview_label, std::uint32_t handler);
  // Forgets the listener; false when there was none with that event and id.
  bool unlisten(std::string_view event, std::uint32_t event_id);
  // A new document in the web view: its old handlers are gone.
  void clear(std::string_view webview_label);
  std::vector<Listener> listeners_of(std::string_view event) const;

 private:
  std::vector<Listener> listeners_;
  std::uint32_t next_id_ = 1;
};

}  // namespace varnu::shell::events
