/*
 * Runs the windows of the program and carries calls and events between their pages and the
 * application. A page's message goes from the signal handler through parsing to handle_page_call,
 * which checks the sender and passes the command on; events return through dispatch_to_page. The
 * signal handlers and the shell share the window slots, whose null pointers mark closed windows.
 * open_windows comes before run, and the loop ends by quit, a signal or the last window's closing.
 */
#include "gtk/gtk_shell.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <csignal>

#include "bridge/call_token.hpp"
#include "bridge/envelope.hpp"
#include "bridge/page_script.hpp"
#include "gtk/automation.hpp"
#include "gtk/main_thread.hpp"
#include "gtk/page_reply.hpp"
#include "gtk/schemes.hpp"
#include "gtk/web_view_defaults.hpp"
#include "origin/app_origin.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/paths.hpp"

namespace varnu::shell::gtk {

// Signal handlers hold the raw address of a slot, so each one lives on the heap and stays in
// windows_ after its window is gone, with the pointers set to null. The view belongs to the window
// that contains it; content is a reference of the slot's own.
struct WindowSlot {
  GtkShell* shell;
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;
};

namespace {

constexpr const char* kBridgeHandler = "varnu";
constexpr std::string_view kWebviewTarget = "varnu_shell::webview";

// WebKit's own data (caches, storage) lives in the cache folder, never in the application data
// folder, whose sub-folders are the user's repositories. Without a cache folder it stays in memory.
WebKitWebContext* new_web_context(const std::string& identifier) {
  WebKitWebsiteDataManager* manager = nullptr;
  if (auto cache = paths::app_cache_dir(identifier)) {
    const auto data_dir = (*cache / "webkit" / "data").string();
    const auto cache_dir = (*cache / "webkit" / "cache").string();
    manager = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                              "base-cache-directory", cache_dir.c_str(), nullptr);
  } else {
    manager = webkit_website_data_manager_new_ephemeral();
  }
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  // The context holds its own reference to the manager. The context itself goes to the caller, and
  // the GtkShell destructor releases it.
  g_object_unref(manager);
  set_web_context_defaults(context);
  return context;
}

void add_user_script(WebKitUserContentManager* content, const std::string& source) {
  // The list ends with a null pointer. Its one pattern keeps the scripts, and the call token
  // inside the bridge script, out of pages of other schemes; injection at document start puts them
  // ahead of the page's own scripts.
  static const gchar* const kAllowList[] = {"varnu://*/*", nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kAllowList, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// Returning TRUE tells WebKit that the reply will come through the reply object, possibly after
// this handler has returned. The Reply is made before the type check so that a message of the
// wrong type is rejected too, instead of leaving the page's promise pending.
gboolean on_page_message(WebKitUserContentManager* /*content*/, JSCValue* message,
                         WebKitScriptMessageReply* reply, gpointer data) {
  auto& slot = *static_cast<WindowSlot*>(data);
  Reply answer = make_page_reply(reply, jsc_value_get_context(message));
  if (!jsc_value_is_string(message)) {
    answer.reject("the bridge message is not a text");
    return TRUE;
  }
  gchar* text = jsc_value_to_string(message);
  auto call = bridge::parse_call(text);
  g_free(text);
  // A parse error travels along inside `call`; handle_page_call rejects it after the origin check.
  slot.shell->handle_page_call(slot.view, std::move(call), std::move(answer));
  return TRUE;
}

// The navigation lock: the window shows only pages of the application origin. Links and scripts
// that lead elsewhere, new windows and dropped files are refused.
gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer /*data*/) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri != nullptr && origin::is_app_url(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    // FALSE leaves the remaining decisions, those about responses, to WebKit's default handling.
    default:
      return FALSE;
  }
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto& slot = *static_cast<WindowSlot*>(data);
  // Committed means that the new page has replaced the old one in the view. A reload commits
  // again, so the application is told once per load, not once per window.
  if (event == WEBKIT_LOAD_COMMITTED) slot.shell->app().page_loaded(slot.label);
  if (event == WEBKIT_LOAD_FINISHED) {
    const char* uri = webkit_web_view_get_uri(view);
    log::debug(kWebviewTarget, "Page loaded: {}", uri != nullptr ? uri : "");
  }
}

gboolean on_load_failed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/, gchar* uri,
                        GError* error, gpointer /*data*/) {
  log::error(kWebviewTarget, "Page failed to load: {}: {}", uri, error->message);
  // FALSE lets WebKit go on to show its own error page.
  return FALSE;
}

// window.close() and WebDriver's "close window" ask the view to close: close its window.
void on_view_close(WebKitWebView* /*view*/, gpointer data) {
  auto& slot = *static_cast<WindowSlot*>(data);
  // Destroying the window emits "destroy", which leads to window_destroyed and sets the slot's
  // pointers to null; the check covers a close that arrives after that.
  if (slot.window != nullptr) gtk_widget_destroy(slot.window);
}

// GLib calls this from the main loop, not inside the signal handler, so quitting GTK here is
// allowed. The source stays installed because run() removes it by its id after the loop.
gboolean on_end_requested(gpointer data) {
  static_cast<GtkShell*>(data)->quit(0);
  return G_SOURCE_CONTINUE;
}

void on_window_destroy(GtkWidget* /*window*/, gpointer data) {
  auto& slot = *static_cast<WindowSlot*>(data);
  slot.shell->window_destroyed(slot);
}

void set_icon(GtkWindow* window, const Image& icon) {
  // The pixbuf reads the pixels without knowing the buffer's size, so the size must match exactly:
  // a 32 by 32 icon needs 4 * 32 * 32 = 4096 bytes, in rows of 128. An empty or mismatched image
  // leaves the window without this icon.
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != 4ull * icon.width * icon.height) {
    return;
  }
  // The pixels stay in the executable's read-only data; the pixbuf only refers to them.
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_data(const_cast<guchar*>(icon.rgba.data()), GDK_COLORSPACE_RGB, TRUE, 8,
                               static_cast<int>(icon.width), static_cast<int>(icon.height),
                               static_cast<int>(4 * icon.width), nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace

GtkShell::GtkShell(Application& app)
    : app_(app),
      desktop_(*this),
      web_context_(new_web_context(app.context().identifier)),
      call_token_(bridge::new_call_token()) {
  // Schemes and automation are set on the context before any view uses it. Attaching comes last,
  // when the shell is ready to take the application's requests.
  register_schemes(web_context_, *this);
  automation_ = automation_requested();
  if (automation_) enable_automation(web_context_, *this);
  app_.attach(*this);
}

GtkShell::~GtkShell() {
  app_.detach();
  // Each destroy runs window_destroyed, which clears the slot but does not erase it, so the loop
  // over windows_ stays valid. The context is released after the views that use it.
  for (auto& slot : windows_) {
    if (slot->window != nullptr) gtk_widget_destroy(slot->window);
  }
  g_object_unref(web_context_);
}

std::expected<void, std::string> GtkShell::open_windows() {
  // The bridge script goes first, so the application's scripts find it in place. Call this once,
  // after the plugins have started: the scripts are collected here, and a second call would append
  // them again. A failure stops at that window and keeps those opened before it.
  start_scripts_.push_back(bridge::page_bridge_script(bridge::current_os_facts(), call_token_));
  for (auto& script : app_.start_scripts()) start_scripts_.push_back(std::move(script));
  for (const WindowConfig& config : app_.context().windows) {
    if (!config.create) continue;
    if (auto opened = open_window(config); !opened) return opened;
  }
  return {};
}

std::expected<void, std::string> GtkShell::open_window(const WindowConfig& config) {
  // find() skips closed windows, so a label can be used again once its window is gone.
  if (find(config.label) != nullptr) {
    return std::unexpected("a window labelled \"" + config.label + "\" already exists");
  }
  auto slot = std::make_unique<WindowSlot>(WindowSlot{this, config.label});

  slot->content = webkit_user_content_manager_new();
  for (const auto& script : start_scripts_) add_user_script(slot->content, script);
  // Connected before the handler is registered, so no message can arrive unheard. The part after
  // "::" must equal the registered name, which is why both use kBridgeHandler.
  g_signal_connect(slot->content,
                   (std::string("script-message-with-reply-received::") + kBridgeHandler).c_str(),
                   G_CALLBACK(on_page_message), slot.get());
  webkit_user_content_manager_register_script_message_handler_with_reply(slot->content,
                                                                         kBridgeHandler, nullptr);

  // These three properties can be set only while the view is constructed, hence g_object_new with
  // all of them at once.
  slot->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                            "user-content-manager", slot->content,
                                            "is-controlled-by-automation", automation_, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(slot->view);
  set_web_view_defaults(settings);
  webkit_settings_set_enable_developer_extras(settings, config.devtools);
  g_signal_connect(slot->view, "decide-policy", G_CALLBACK(on_decide_policy), slot.get());
  g_signal_connect(slot->view, "load-changed", G_CALLBACK(on_load_changed), slot.get());
  g_signal_connect(slot->view, "load-failed", G_CALLBACK(on_load_failed), slot.get());
  g_signal_connect(slot->view, "close", G_CALLBACK(on_view_close), slot.get());

  slot->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(slot->window);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_accept_focus(window, config.focus);
  gtk_window_set_keep_above(window, config.always_on_top);
  set_icon(window, app_.context().default_window_icon);
  gtk_container_add(GTK_CONTAINER(slot->window), GTK_WIDGET(slot->view));
  g_signal_connect(slot->window, "destroy", G_CALLBACK(on_window_destroy), slot.get());
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);

  // Loading starts only now, with scripts, handlers and settings in place. The URL is appended to
  // the origin with no separator. A window configured as not visible loads its page as well and
  // counts as open in window_destroyed.
  webkit_web_view_load_uri(slot->view, (std::string(origin::kAppOrigin) + config.url).c_str());
  if (config.visible) gtk_widget_show_all(slot->window);
  windows_.push_back(std::move(slot));
  return {};
}

int GtkShell::run() {
  // A quit() from the setup hook, or the closing of the last window, may come before the loop
  // starts. gtk_main would then have nothing left to end it, so it is skipped and the stored code
  // returned.
  if (!quit_requested_) {
    // The system's request to end (a shutdown, a terminal's Ctrl-C or hang-up, `kill`) ends the
    // program as closing its last window does, so its exit work runs: the stores' last save
    // keeps what was set in the moments before.
    std::vector<guint> sources;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      sources.push_back(g_unix_signal_add(signal, on_end_requested, this));
    }
    running_ = true;
    gtk_main();
    running_ = false;
    // The sources carry a pointer to this shell, so they must not outlive the loop.
    for (guint source : sources) g_source_remove(source);
  }
  return exit_code_;
}

void GtkShell::quit(int code) {
  // The latest call decides the exit code. Outside the loop only the flag is set, and run() reads
  // it; gtk_main_quit is valid only while gtk_main is running.
  exit_code_ = code;
  quit_requested_ = true;
  if (running_) gtk_main_quit();
}

void GtkShell::window_destroyed(WindowSlot& slot) {
  slot.window = nullptr;
  // Clearing the view keeps handle_page_call from matching a dead one by its address.
  slot.view = nullptr;
  g_clear_object(&slot.content);
  const bool any_left = std::any_of(windows_.begin(), windows_.end(),
                                    [](const auto& s) { return s->window != nullptr; });
  // With two windows, closing the first leaves the loop running and closing the second ends it.
  // The exit code is not touched, so it is 0 unless quit() has set another.
  if (!any_left) {
    quit_requested_ = true;
    if (running_) gtk_main_quit();
  }
}

const WindowSlot* GtkShell::find(std::string_view label) const {
  for (const auto& slot : windows_) {
    if (slot->window != nullptr && slot->label == label) return slot.get();
  }
  return nullptr;
}

GtkWindow* GtkShell::window(std::string_view label) const {
  const WindowSlot* slot = find(label);
  return slot == nullptr ? nullptr : GTK_WINDOW(slot->window);
}

void GtkShell::run_on_main(std::function<void()> work) {
  post_to_main(std::move(work));
}

void GtkShell::add_start_script(const std::string& script) {
  // Kept for windows opened later and added to those still open. Scripts run at document start, so
  // a page already loaded gets this one only at its next load.
  start_scripts_.push_back(script);
  for (const auto& slot : windows_) {
    if (slot->content != nullptr) add_user_script(slot->content, script);
  }
}

void GtkShell::dispatch_to_page(std::string_view webview_label, std::uint32_t handler,
                                const Json& event) {
  const WindowSlot* slot = find(webview_label);
  // An event for a window that has closed is dropped without an error.
  if (slot == nullptr) return;
  // The event travels as an argument, never pasted into the script's text.
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "handler", "u", handler);
  // Invalid UTF-8 is replaced instead of making dump() throw, and a GVariant string must be valid
  // UTF-8. The two dictionary keys become the variables `handler` and `event` of the script below.
  const std::string text = event.dump(-1, ' ', false, Json::error_handler_t::replace);
  g_variant_dict_insert(&arguments, "event", "s", text.c_str());
  webkit_web_view_call_async_javascript_function(
      slot->view, "window.__varnu.__dispatch(handler, JSON.parse(event));", -1,
      g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
}

void GtkShell::handle_page_call(WebKitWebView* view, std::expected<bridge::Call, std::string> call,
                                Reply reply) {
  const auto slot = std::find_if(windows_.begin(), windows_.end(), [view](const auto& s) {
    // Closed slots hold a null view, so without the null check a call that has no view would match
    // one of them.
    return view != nullptr && s->view == view;
  });
  // Only the application's own page may call in: a foreign page that somehow got into the view
  // must not reach the program's commands.
  const char* uri = slot != windows_.end() ? webkit_web_view_get_uri(view) : nullptr;
  if (uri == nullptr || !origin::is_app_url(uri)) {
    reply.reject("the bridge answers only pages of the application origin");
    return;
  }
  // Tested after the origin, so a foreign page gets the same refusal whether its call parses or
  // not.
  if (!call) {
    reply.reject(call.error());
    return;
  }
  const std::string& label = (*slot)->label;
  Invocation invocation{std::move(call->command), std::move(call->args), label, label, true, {},
                        std::move(reply)};
  app_.handle_call(invocation);
}

}  // namespace varnu::shell::gtk
