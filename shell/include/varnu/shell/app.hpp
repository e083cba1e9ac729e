#pragma once
// The running application as plugins, the setup hook and command handlers see it, and the
// builder that assembles it.

#include <any>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "varnu/shell/context.hpp"
#include "varnu/shell/invocation.hpp"
#include "varnu/shell/plugin.hpp"
#include "varnu/shell/runtime.hpp"

namespace varnu::shell {

// Desktop services the plugins reach on the main thread; only the GTK backend knows how they are
// done.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual std::expected<void, std::string> write_clipboard_text(const std::string& text) = 0;
  // Opens an address with the user's default handler (browser, mail client).
  virtual std::expected<void, std::string> open_url(const std::string& url) = 0;
  virtual std::expected<void, std::string> start_dragging(std::string_view window_label) = 0;
  virtual std::expected<void, std::string> toggle_maximize(std::string_view window_label) = 0;
  // Ends the event loop; the process then exits with `code` after the plugins' exit work.
  virtual void exit(int code) = 0;
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual const AppContext& context() const = 0;
  virtual Runtime& runtime() = 0;
  virtual Desktop& desktop() = 0;

  // The per-user folders named after the identifier; the error is the shell's own text.
  virtual std::expected<std::filesystem::path, std::string> app_data_dir() const = 0;
  virtual std::expected<std::filesystem::path, std::string> app_log_dir() const = 0;

  // Sends an event to every page listener of it; callable from any thread.
  virtual void emit(std::string_view event, Json payload) = 0;

  // Runs `work` on the main thread (later, when called from it).
  virtual void run_on_main(std::function<void()> work) = 0;

  // Registers and starts a plugin on the running application.
  virtual std::expected<void, std::string> register_plugin(std::unique_ptr<Plugin> plugin) = 0;

  // Typed application state shared by plugins and handlers (one value per type).
  template <typename T>
  T& manage(const std::shared_ptr<T>& value) {
    set_state(typeid(T), value);
    return *value;
  }
  template <typename T>
  T* state() const {
    auto value = get_state(typeid(T));
    return value.has_value() ? std::any_cast<std::shared_ptr<T>>(value).get() : nullptr;
  }

 protected:
  virtual void set_state(std::type_index type, std::any value) = 0;
  virtual std::any get_state(std::type_index type) const = 0;
};

// Why Builder::run failed: the application could not be built or run (the display cannot be
// opened, a plugin cannot start), or it was built but its windows or the setup hook failed.
struct RunError {
  enum class Stage { Build, Setup };
  Stage stage;
  std::string message;
};

using SetupHook = std::function<std::expected<void, std::string>(AppHandle&)>;
// Returns false when it does not know the command name; the shell then rejects the call.
using CommandHandler = std::function<bool(AppHandle&, Invocation&)>;

class Builder {
 public:
  Builder();
  ~Builder();
  Builder(Builder&&) noexcept;
  Builder& operator=(Builder&&) noexcept;

  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(CommandHandler handler);

  // Opens the window system, starts the shell's core plugins and then the registered ones in
  // registration order, opens the configured windows (their pages start loading), calls the setup
  // hook once and runs the event loop on the calling thread until the last window closes or
  // Desktop::exit. After the plugins' exit work it returns the exit code.
  std::expected<int, RunError> run(AppContext context) &&;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace varnu::shell
