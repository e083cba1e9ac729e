/*
 * Answers a page's store commands. `load` and `get_store` turn a file name into a numeric resource
 * id bound to the calling web view; the other commands present that id, which is looked up and
 * passed with the arguments to an entry of the operations table. A page load discards the web
 * view's ids, while the stores themselves stay open in the shared `Registry` until exit, when they
 * are all saved.
 */
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "varnu/shell/app.hpp"
#include "varnu/shell/args.hpp"
#include "varnu/shell/store.hpp"

namespace varnu::shell::store {
namespace {

using Answer = std::expected<Json, std::string>;

// The resource ids a page holds; they die with the page's document.
class ResourceTable {
 public:
  // Each call gives a new id, even for a store the page already holds: loading one file twice
  // yields, say, 1 and 2, both leading to the same `Store`.
  std::uint32_t add(const std::string& webview, std::shared_ptr<Store> store) {
    std::lock_guard lock(mutex_);
    const std::uint32_t rid = next_rid_++;
    resources_[rid] = {webview, std::move(store)};
    return rid;
  }

  // An id that belongs to another web view looks the same as an unknown one. The returned pointer
  // shares ownership, so the store outlives a `drop_page` that runs during an operation.
  std::shared_ptr<Store> find(const std::string& webview, std::uint32_t rid) const {
    std::lock_guard lock(mutex_);
    auto found = resources_.find(rid);
    if (found == resources_.end() || found->second.webview != webview) return nullptr;
    return found->second.store;
  }

  void drop_page(std::string_view webview) {
    std::lock_guard lock(mutex_);
    std::erase_if(resources_, [&](const auto& entry) { return entry.second.webview == webview; });
  }

 private:
  struct Resource {
    std::string webview;
    std::shared_ptr<Store> store;
  };
  mutable std::mutex mutex_;
  std::uint32_t next_rid_ = 1;
  std::map<std::uint32_t, Resource> resources_;
};

Json string_list(const std::vector<std::string>& texts) {
  Json list = Json::array();
  for (const auto& text : texts) list.push_back(text);
  return list;
}

// Connects the resource table and the operations to the plugin life cycle. `init` has to run
// before `load` can succeed, because it puts the registry into the application's state.
class StorePlugin : public Plugin {
 public:
  explicit StorePlugin(std::chrono::milliseconds save_delay) : save_delay_(save_delay) {}

  std::string_view key() const override { return "store"; }

  std::expected<void, std::string> init(AppHandle& app) override {
    app.manage(std::make_shared<Registry>(app.runtime(), save_delay_));
    return {};
  }

  bool handle(AppHandle& app, std::string_view command, Invocation& invocation) override {
    const args::Reader args(command, invocation.args);
    // Each branch that goes on fills this in, so it holds a value once the chain ends. `*answer`
    // is then the success-or-error result and `**answer` the JSON inside it.
    std::optional<Answer> answer;
    if (command == "load") {
      answer = load(app, invocation, args);
    } else if (command == "get_store") {
      answer = get_store(app, invocation, args);
    } else {
      auto operation = operations().find(command);
      // An unknown command returns before the reply is touched, leaving the invocation unanswered.
      if (operation == operations().end()) return false;
      answer = with_store(invocation, args, operation->second);
    }
    if (*answer) {
      invocation.reply.resolve(std::move(**answer));
    } else {
      invocation.reply.reject(answer->error());
    }
    return true;
  }

  void on_page_load(AppHandle& /*app*/, std::string_view webview_label) override {
    resources_.drop_page(webview_label);
  }

  void on_exit(AppHandle& app) override {
    // There is no registry if `init` never ran, and then nothing needs saving.
    if (auto* registry = app.state<Registry>()) registry->save_all();
  }

 private:
  using Operation = std::function<Answer(Store&, const args::Reader&)>;

  // Opening is idempotent per file: the registry returns the store it already has, with its
  // unsaved changes, instead of reading the file again.
  Answer load(AppHandle& app, const Invocation& invocation, const args::Reader& args) {
    auto name = args.text("path");
    if (!name) return std::unexpected(name.error());
    auto path = resolve_page_path(app, *name);
    if (!path) return std::unexpected(path.error());
    auto opened = open(app, *path);
    if (!opened) return std::unexpected(opened.error());
    return resources_.add(invocation.webview_label, *opened);
  }

  // The resource id of a store that is already open, or null.
  Answer get_store(AppHandle& app, const Invocation& invocation, const args::Reader& args) {
    auto name = args.text("path");
    if (!name) return std::unexpected(name.error());
    auto path = resolve_page_path(app, *name);
    if (!path) return std::unexpected(path.error());
    auto* registry = app.state<Registry>();
    auto store = registry ? registry->find(*path) : nullptr;
    // A store that is not open is a normal answer here, so the page gets a resolved null, not a
    // rejection. Errors are kept for bad arguments and refused names.
    if (!store) return Json(nullptr);
    return resources_.add(invocation.webview_label, std::move(store));
  }

  // The id is checked against the calling web view before the operation runs, so table entries can
  // rely on a live store and read only their own arguments.
  Answer with_store(const Invocation& invocation, const args::Reader& args,
                    const Operation& operation) {
    auto rid = args.uint32("rid");
    if (!rid) return std::unexpected(rid.error());
    auto store = resources_.find(invocation.webview_label, *rid);
    if (!store) return std::unexpected(fmt::format("resource id {} is not an open store", *rid));
    return operation(*store, args);
  }

  // Built once, on first use. The transparent `std::less<>` lets `handle` look up a string_view
  // without building a string.
  static const std::map<std::string, Operation, std::less<>>& operations() {
    static const std::map<std::string, Operation, std::less<>> table = {
        {"get",
         [](Store& store, const args::Reader& args) -> Answer {
           auto key = args.text("key");
           if (!key) return std::unexpected(key.error());
           auto value = store.get(*key);
           // The second element separates a stored null, `[null, true]`, from a missing key,
           // `[null, false]`.
           return Json::array({value ? *value : Json(nullptr), value.has_value()});
         }},
        {"set",
         [](Store& store, const args::Reader& args) -> Answer {
           auto key = args.text("key");
           if (!key) return std::unexpected(key.error());
           auto value = args.json("value");
           if (!value) return std::unexpected(value.error());
           // Success means the value is in memory; the file is written later by the delayed save.
           // A value with invalid UTF-8 is refused here and the old one stays.
           if (auto stored = store.set(std::move(*key), std::move(*value)); !stored) {
             return std::unexpected(stored.error());
           }
           return Json(nullptr);
         }},
        {"has",
         [](Store& store, const args::Reader& args) -> Answer {
           auto key = args.text("key");
           if (!key) return std::unexpected(key.error());
           return store.has(*key);
         }},
        {"delete",
         [](Store& store, const args::Reader& args) -> Answer {
           auto key = args.text("key");
           if (!key) return std::unexpected(key.error());
           // Answers whether the key existed; a missing key gives false and schedules no save.
           return store.erase(*key);
         }},
        {"clear",
         [](Store& store, const args::Reader&) -> Answer { return store.clear(), Json(nullptr); }},
        // No store declares defaults, so a reset empties it like clear.
        {"reset",
         [](Store& store, const args::Reader&) -> Answer { return store.clear(), Json(nullptr); }},
        {"keys",
         [](Store& store, const args::Reader&) -> Answer { return string_list(store.keys()); }},
        {"values",
         [](Store& store, const args::Reader&) -> Answer { return Json(store.values()); }},
        {"entries",
         [](Store& store, const args::Reader&) -> Answer {
           Json list = Json::array();
           // `Json::array` is spelled out because a brace list of string-and-value pairs can be
           // taken for an object. A store `{"a": 1}` answers `[["a", 1]]`.
           for (auto& [key, value] : store.entries()) list.push_back(Json::array({key, value}));
           return list;
         }},
        {"length", [](Store& store, const args::Reader&) -> Answer { return store.length(); }},
        {"reload",
         [](Store& store, const args::Reader&) -> Answer { return store.reload(), Json(nullptr); }},
        {"save",
         [](Store& store, const args::Reader&) -> Answer {
           // Writes at once in the calling thread and reports failure to the page, unlike the
           // delayed save, which only logs it. A delayed save already due still runs.
           auto saved = store.save();
           if (!saved) return std::unexpected(saved.error());
           return Json(nullptr);
         }},
    };
    return table;
  }

  // Held only until `init` passes it to the registry, which gives it to each store it opens.
  std::chrono::milliseconds save_delay_;
  ResourceTable resources_;
};

}  // namespace

std::unique_ptr<Plugin> make_plugin(std::chrono::milliseconds save_delay) {
  return std::make_unique<StorePlugin>(save_delay);
}

}  // namespace varnu::shell::store
