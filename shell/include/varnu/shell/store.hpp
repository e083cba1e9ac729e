#pragma once
// Key-value store files in the application data folder, shared by the back end and the page.
//
// Within one run there is one store per resolved path: opening a store that is already open
// returns the open one. The first opening loads the file when it holds a JSON object; a missing,
// unreadable or malformed file gives an empty store. Every change is saved 100 ms after the last
// change of a burst, and every open store is saved once more when the application exits. Saves
// replace the file whole (see confined_files.hpp), reach it through folders opened beneath the
// application data folder, and are private (file 0600, folders made for it 0700). A failed save
// is logged at Error and the next change or the exit retries it. A value that could not be saved
// (text that is not UTF-8) is refused when it is set.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "varnu/shell/json.hpp"
#include "varnu/shell/plugin.hpp"
#include "varnu/shell/runtime.hpp"

namespace varnu::shell {
class AppHandle;
}

namespace varnu::shell::store {

inline constexpr std::chrono::milliseconds kSaveDelay{100};

class Store : public std::enable_shared_from_this<Store> {
 public:
  // `path` lies below the folder `root`; the save never leaves `root`.
  Store(std::filesystem::path root, std::filesystem::path path, Runtime& runtime,
        std::chrono::milliseconds save_delay);

  const std::filesystem::path& path() const { return path_; }

  std::optional<Json> get(std::string_view key) const;
  bool has(std::string_view key) const;
  std::vector<std::string> keys() const;
  std::vector<Json> values() const;
  std::vector<std::pair<std::string, Json>> entries() const;
  std::size_t length() const;

  // Changes schedule a save. A key or value holding text that is not valid UTF-8 cannot be
  // saved: it is refused with the reason, and the store stays as it was.
  std::expected<void, std::string> set(std::string key, Json value);
  bool erase(std::string_view key);  // true when the key was there
  void clear();

  // Replaces the content with the file's (empty when missing or malformed); schedules nothing.
  void reload();
  // Writes the whole store now.
  std::expected<void, std::string> save();
  // Stops the scheduled saver; the caller saves once more itself.
  void close();

 private:
  void schedule_save_locked();
  void run_scheduled_saves();

  std::filesystem::path root_;
  std::filesystem::path path_;
  Runtime& runtime_;
  std::chrono::milliseconds save_delay_;

  mutable std::mutex mutex_;
  Json data_ = Json::object();
  std::optional<std::chrono::steady_clock::time_point> save_due_;
  bool saver_running_ = false;
  bool closed_ = false;
  std::condition_variable wake_;

  std::mutex save_mutex_;  // one file write at a time, each of the newest content
};

// The open stores of the run, kept in the application state.
class Registry {
 public:
  explicit Registry(Runtime& runtime, std::chrono::milliseconds save_delay = kSaveDelay)
      : runtime_(runtime), save_delay_(save_delay) {}

  // `path` is absolute, lexically normal and already confined to the folder `root` (the
  // application data folder).
  std::shared_ptr<Store> open(const std::filesystem::path& root, const std::filesystem::path& path);
  // The store at `path` when it is open.
  std::shared_ptr<Store> find(const std::filesystem::path& path) const;
  // At exit: stops the scheduled saves and saves every store, logging failures.
  void save_all();

 private:
  Runtime& runtime_;
  std::chrono::milliseconds save_delay_;
  mutable std::mutex mutex_;
  std::map<std::filesystem::path, std::shared_ptr<Store>> stores_;
};

// The back end's door: a relative path ("`.setting.dat`") is resolved against the application
// data folder, an absolute one must lie inside it. The error is "unknown path" when the data
// folder cannot be determined, or names the refused path. Needs the store plugin's registry.
std::expected<std::shared_ptr<Store>, std::string> open(AppHandle& app,
                                                        const std::filesystem::path& path);

// The page's door: only store file names (ending in ".dat") directly in the data folder.
std::expected<std::filesystem::path, std::string> resolve_page_path(AppHandle& app,
                                                                    std::string_view name);

// Replaces the file `path` below `root` with `bytes`, mode 0600, making `root` and the missing
// folders between them with mode 0700; no link below `root` is followed.
std::expected<void, std::string> save_private_file(const std::filesystem::path& root,
                                                   const std::filesystem::path& path,
                                                   std::string_view bytes);
// Makes `dir` and its missing parents; the ones made here get mode 0700.
std::expected<void, std::string> create_private_directories(const std::filesystem::path& dir);

// The "store" plugin: makes the registry at start, serves the page's store commands with resource
// ids that die with the page, and saves every store at exit.
std::unique_ptr<Plugin> make_plugin(std::chrono::milliseconds save_delay = kSaveDelay);

}  // namespace varnu::shell::store
