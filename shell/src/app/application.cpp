/*
 * Ties the plugins, event listeners, runtime and shared state to a window system that may be
 * absent. Events and other work from any thread are posted through the attached frontend to the
 * main thread, where `deliver` hands an event to each listening page. Work posted with no frontend
 * attached is dropped, and work still queued when the application is destroyed does nothing.
 */
#include "app/application.hpp"

#include "core_plugins/core_plugins.hpp"
#include "varnu/shell/paths.hpp"

namespace varnu::shell {

// `context_` is read for the router, not the parameter, which has been moved from by then. This
// relies on `context_` being declared before `router_`.
Application::Application(AppContext context, CommandHandler handler)
    : context_(std::move(context)),
      router_(plugins_, context_.authority, std::move(handler)),
      self_(std::make_shared<Application*>(this)) {
  for (auto& plugin : make_core_plugins(listeners_)) {
    // Core keys are distinct by construction.
    (void)plugins_.add(std::move(plugin));
  }
}

Application::~Application() {
  // Reset before the other members are destroyed, so queued main-thread work finds its weak
  // pointer expired and does not touch them.
  self_.reset();
}

void Application::attach(Frontend& frontend) {
  std::lock_guard lock(frontend_mutex_);
  frontend_ = &frontend;
}

void Application::detach() {
  std::lock_guard lock(frontend_mutex_);
  frontend_ = nullptr;
}

std::expected<void, std::string> Application::add_plugin(std::unique_ptr<Plugin> plugin) {
  return plugins_.add(std::move(plugin));
}

std::expected<void, std::string> Application::start_plugins() {
  return plugins_.init_pending(*this);
}

void Application::page_loaded(std::string_view webview_label) {
  // Listeners of the old document go first, so one that a plugin adds during its page-load call is
  // kept.
  listeners_.clear(webview_label);
  plugins_.page_loaded(*this, webview_label);
}

void Application::finish() {
  // Plugins exit before the runtime drains, so ordered tasks they queue while exiting are still
  // run.
  plugins_.exit_all(*this);
  // What the page saved before the window closed reaches the disk before the process ends.
  runtime_.finish_in_order();
}

// Call only between `attach` and `detach`.
Desktop& Application::desktop() {
  return frontend_->desktop();
}

std::expected<std::filesystem::path, std::string> Application::app_data_dir() const {
  return paths::app_data_dir(context_.identifier);
}

std::expected<std::filesystem::path, std::string> Application::app_log_dir() const {
  return paths::app_log_dir(context_.identifier);
}

void Application::emit(std::string_view event, Json payload) {
  // The event name is copied because the caller's view may be gone when the work runs; `emit`
  // returns without waiting for delivery.
  run_on_main([this, event = std::string(event), payload = std::move(payload)] {
    deliver(event, payload);
  });
}

void Application::deliver(const std::string& event, const Json& payload) {
  if (frontend_ == nullptr) return;  // the window system is gone (main thread, as detach)
  for (const auto& listener : listeners_.listeners_of(event)) {
    frontend_->dispatch_to_page(
        listener.webview_label, listener.handler,
        Json{{"event", event}, {"id", listener.event_id}, {"payload", payload}});
  }
}

void Application::run_on_main(std::function<void()> work) {
  // Held while posting, so `detach` cannot clear the pointer between the check and the call.
  std::lock_guard lock(frontend_mutex_);
  if (frontend_ == nullptr) return;  // no window system (yet or any more): nothing to hop onto
  // The work may be queued after the application ended (a late task); it then does nothing.
  std::weak_ptr<Application*> alive = self_;
  frontend_->run_on_main([alive = std::move(alive), work = std::move(work)] {
    if (alive.lock()) work();
  });
}

std::expected<void, std::string> Application::register_plugin(std::unique_ptr<Plugin> plugin) {
  // Kept because ownership moves into the registry. It is used again only after `init_pending`
  // succeeds, since a plugin that fails to start is destroyed there.
  Plugin* added = plugin.get();
  if (auto ok = plugins_.add(std::move(plugin)); !ok) return ok;
  if (auto ok = plugins_.init_pending(*this); !ok) return ok;
  if (auto script = added->start_script(); !script.empty() && frontend_) {
    frontend_->add_start_script(script);
  }
  return {};
}

// One value is kept per type; setting the same type again replaces it.
void Application::set_state(std::type_index type, std::any value) {
  std::lock_guard lock(state_mutex_);
  state_[type] = std::move(value);
}

std::any Application::get_state(std::type_index type) const {
  std::lock_guard lock(state_mutex_);
  auto it = state_.find(type);
  return it == state_.end() ? std::any{} : it->second;
}

}  // namespace varnu::shell
