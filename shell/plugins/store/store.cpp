#include <exception>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "depth_limited_json.hpp"
#include "store/log_target.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/store.hpp"

namespace varnu::shell::store {
namespace {

// How deep a store file may nest. Its values come from the page through bridge messages, which
// nest no deeper than this; a file nested deeper was not written by the program.
constexpr std::size_t kMaxFileDepth = 128;

// A missing, unreadable, malformed or too deeply nested file, or one that holds anything but an
// object, reads as an empty store: the program starts with defaults rather than not at all.
Json load_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Json::object();
  std::ostringstream text;
  text << in.rdbuf();
  std::optional<Json> data = parse_json_within_depth(text.str(), kMaxFileDepth);
  if (!data || !data->is_object()) return Json::object();
  return std::move(*data);
}

// The store's file text. Dumping refuses text that is not UTF-8 by throwing; `set` keeps such
// text out, so this fails only if a value got in some other way.
std::expected<std::string, std::string> file_text(const Json& data) {
  try {
    return data.dump(2);
  } catch (const Json::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

// Whether the key and value can be written to the file.
bool saveable(std::string_view key, const Json& value) {
  try {
    (void)Json(key).dump();
    (void)value.dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

}  // namespace

Store::Store(std::filesystem::path root, std::filesystem::path path, Runtime& runtime,
             std::chrono::milliseconds save_delay)
    : root_(std::move(root)),
      path_(std::move(path)),
      runtime_(runtime),
      save_delay_(save_delay),
      data_(load_file(path_)) {}

std::optional<Json> Store::get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto found = data_.find(key);
  if (found == data_.end()) return std::nullopt;
  return *found;
}

bool Store::has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return data_.contains(key);
}

std::vector<std::string> Store::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> result;
  for (const auto& [key, value] : data_.items()) result.push_back(key);
  return result;
}

std::vector<Json> Store::values() const {
  std::lock_guard lock(mutex_);
  std::vector<Json> result;
  for (const auto& [key, value] : data_.items()) result.push_back(value);
  return result;
}

std::vector<std::pair<std::string, Json>> Store::entries() const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, Json>> result;
  for (const auto& [key, value] : data_.items()) result.emplace_back(key, value);
  return result;
}

std::size_t Store::length() const {
  std::lock_guard lock(mutex_);
  return data_.size();
}

std::expected<void, std::string> Store::set(std::string key, Json value) {
  if (!saveable(key, value)) {
    return std::unexpected(fmt::format(
        "the value of {} in store {} is refused: it holds text that is not valid UTF-8",
        Json(key).dump(-1, ' ', false, Json::error_handler_t::replace), path_.string()));
  }
  std::lock_guard lock(mutex_);
  data_[std::move(key)] = std::move(value);
  schedule_save_locked();
  return {};
}

bool Store::erase(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto found = data_.find(key);
  if (found == data_.end()) return false;
  data_.erase(found);
  schedule_save_locked();
  return true;
}

void Store::clear() {
  std::lock_guard lock(mutex_);
  data_ = Json::object();
  schedule_save_locked();
}

void Store::reload() {
  Json fresh = load_file(path_);
  std::lock_guard lock(mutex_);
  data_ = std::move(fresh);
}

std::expected<void, std::string> Store::save() {
  // The snapshot is taken under the save lock, so the last write always holds the newest content.
  std::lock_guard saving(save_mutex_);
  std::expected<std::string, std::string> text;
  {
    std::lock_guard lock(mutex_);
    text = file_text(data_);
  }
  if (!text) return std::unexpected(text.error());
  return save_private_file(root_, path_, *text);
}

void Store::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  save_due_.reset();
  wake_.notify_all();
}

// A burst of changes moves the due time on; one saver task per store waits for it, so a burst is
// written once and at most one worker waits per store.
void Store::schedule_save_locked() {
  if (closed_) return;
  save_due_ = std::chrono::steady_clock::now() + save_delay_;
  if (saver_running_) return;
  saver_running_ = true;
  runtime_.spawn([self = shared_from_this()] { self->run_scheduled_saves(); });
}

void Store::run_scheduled_saves() {
  std::unique_lock lock(mutex_);
  while (save_due_ && !closed_) {
    if (std::chrono::steady_clock::now() < *save_due_) {
      wake_.wait_until(lock, *save_due_);
      continue;
    }
    save_due_.reset();
    lock.unlock();
    // Whatever the save meets, this saver goes on: a failure must never stop later saves.
    std::string failure;
    try {
      if (auto saved = save(); !saved) failure = saved.error();
    } catch (const std::exception& error) {
      failure = error.what();
    }
    // The content stays in memory; the next change or the exit writes it again.
    if (!failure.empty()) {
      log::error(kLogTarget, "failed to save store {} with error {}", path_.string(), failure);
    }
    lock.lock();
  }
  saver_running_ = false;
}

std::shared_ptr<Store> Registry::open(const std::filesystem::path& root,
                                      const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  auto& store = stores_[path];
  if (!store) store = std::make_shared<Store>(root, path, runtime_, save_delay_);
  return store;
}

std::shared_ptr<Store> Registry::find(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  auto found = stores_.find(path);
  return found == stores_.end() ? nullptr : found->second;
}

void Registry::save_all() {
  std::vector<std::shared_ptr<Store>> open_stores;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [path, store] : stores_) open_stores.push_back(store);
  }
  for (const auto& store : open_stores) {
    store->close();
    if (auto saved = store->save(); !saved) {
      log::error(kLogTarget, "failed to save store {} with error {}", store->path().string(),
                 saved.error());
    }
  }
}

}  // namespace varnu::shell::store
