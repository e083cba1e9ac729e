/*
 * Keeps the listeners in one flat list in order of arrival; lookups and removals scan it.
 */
#include "events/listener_table.hpp"

#include <algorithm>

namespace varnu::shell::events {

std::uint32_t ListenerTable::listen(std::string event, std::string webview_label,
                                    std::uint32_t handler) {
  // Ids count up across all events and web views, and clear does not reset them, so a stale id
  // does not match a newer listener unless the 32-bit counter wraps.
  const std::uint32_t id = next_id_++;
  listeners_.push_back({id, std::move(event), std::move(webview_label), handler});
  return id;
}

bool ListenerTable::unlisten(std::string_view event, std::uint32_t event_id) {
  return std::erase_if(listeners_, [&](const Listener& l) {
           return l.event_id == event_id && l.event == event;
         }) > 0;
}

void ListenerTable::clear(std::string_view webview_label) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.webview_label == webview_label; });
}

// Returns copies, so the caller can go on using them while the table changes.
std::vector<Listener> ListenerTable::listeners_of(std::string_view event) const {
  std::vector<Listener> found;
  std::copy_if(listeners_.begin(), listeners_.end(), std::back_inserter(found),
               [&](const Listener& l) { return l.event == event; });
  return found;
}

}  // namespace varnu::shell::events
