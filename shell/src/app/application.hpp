#pragma once
// The running application as plugins and command handlers see it (AppHandle): the context, the
// runtime, the plugins, the page's event listeners, the command router and shared state. It knows
// no window system; a Frontend attached by the backend gives it one.

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/frontend.hpp"
#include "app/plugin_registry.hpp"
#include "bridge/command_router.hpp"
#include "events/listener_table.hpp"
#include "runtime/pool_runtime.hpp"
#include "varnu/shell/app.hpp"

namespace varnu::shell {

class Application final : public AppHandle {
 public:
  Application(AppContext context, CommandHandler handler);
  ~Application() override;

  // Registration before start; the core plugins are already in, ahead of these.
  std::expected<void, std::string> add_plugin(std::unique_ptr<Plugin> plugin);
  std::expected<void, std::string> start_plugins();
  std::vector<std::string> start_scripts() const { return plugins_.start_scripts(); }

  // The window system comes and goes on the main thread; other threads may be posting work
  // onto it meanwhile (an event from a listener thread at shutdown), so the pointer is guarded.
  void attach(Frontend& frontend);
  void detach();

  // Main thread: one call of the page.
  void handle_call(Invocation& invocation) { router_.route(*this, invocation); }
  // Main thread: a new document was committed in the web view.
  void page_loaded(std::string_view webview_label);
  // Main thread, after the event loop: the plugins' exit work, then the ordered lane's queued
  // tasks (file writes); long tasks still running elsewhere are not waited for.
  void finish();

  int pending_tasks() const { return runtime_.pending(); }

  // AppHandle
  const AppContext& context() const override { return context_; }
  Runtime& runtime() override { return runtime_; }
  Desktop& desktop() override;
  std::expected<std::filesystem::path, std::string> app_data_dir() const override;
  std::expected<std::filesystem::path, std::string> app_log_dir() const override;
  void emit(std::string_view event, Json payload) override;
  void run_on_main(std::function<void()> work) override;
  std::expected<void, std::string> register_plugin(std::unique_ptr<Plugin> plugin) override;

 protected:
  void set_state(std::type_index type, std::any value) override;
  std::any get_state(std::type_index type) const override;

 private:
  void deliver(const std::string& event, const Json& payload);

  AppContext context_;
  PoolRuntime runtime_;
  PluginRegistry plugins_;
  events::ListenerTable listeners_;
  bridge::CommandRouter router_;
  mutable std::mutex frontend_mutex_;
  Frontend* frontend_ = nullptr;
  // Main-thread work queued by other threads checks this before touching the application.
  std::shared_ptr<Application*> self_;

  mutable std::mutex state_mutex_;
  std::unordered_map<std::type_index, std::any> state_;
};

}  // namespace varnu::shell
