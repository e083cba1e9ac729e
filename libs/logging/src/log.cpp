#include "varnu/log/log.hpp"

#include <memory>
#include <mutex>

namespace varnu::log {
namespace {

// Records are written by the thread that makes them; the sink is swapped rarely, so readers take
// a shared copy and never hold the lock while writing.
std::mutex sink_mutex;
std::shared_ptr<const Sink> current_sink;

std::shared_ptr<const Sink> load_sink() {
  std::lock_guard lock(sink_mutex);
  return current_sink;
}

}  // namespace

void set_sink(Sink sink) {
  auto next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  std::lock_guard lock(sink_mutex);
  current_sink = std::move(next);
}

void write(Level level, std::string_view target, std::string_view message) {
  auto sink = load_sink();
  if (!sink) return;
  (*sink)(Record{level, target, message, std::chrono::system_clock::now()});
}

}  // namespace varnu::log
