#pragma once
// "event": the page subscribes its handlers (callback ids of window.__varnu) to events and may
// emit events itself.

#include "events/listener_table.hpp"
#include "varnu/shell/unsupported_plugin.hpp"

namespace varnu::shell {

class EventPlugin final : public UnsupportedPlugin {
 public:
  explicit EventPlugin(events::ListenerTable& listeners)
      : UnsupportedPlugin("event"), listeners_(listeners) {}
  bool handle(AppHandle& app, std::string_view command, Invocation& invocation) override;

 private:
  void listen(Invocation& invocation);
  void unlisten(Invocation& invocation);
  void emit(AppHandle& app, Invocation& invocation);

  events::ListenerTable& listeners_;
};

}  // namespace varnu::shell
