#include "src/git/transfer_watch.hpp"

#include <git2.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "src/git/transfer_limits.hpp"

namespace varnu::git {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How often the connections are sampled: short beside any limit, and what a fast host can send
// in that time is small beside the reference list's bound.
constexpr std::chrono::milliseconds kSampleInterval{50};

std::string seconds_text(std::chrono::milliseconds duration) {
  return fmt::format("{:g} s", static_cast<double>(duration.count()) / 1000.0);
}

std::string mebibytes_text(std::uint64_t bytes) {
  return fmt::format("{} MiB", bytes >> 20);
}

// What crossed a socket so far: the bytes received, and the bytes sent that the host took.
struct Traffic {
  std::uint64_t received = 0;
  std::uint64_t taken = 0;

  Traffic& operator+=(const Traffic& other) {
    received += other.received;
    taken += other.taken;
    return *this;
  }
  bool operator==(const Traffic&) const = default;
};

Traffic traffic_of(int socket) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return {};
  return Traffic{info.tcpi_bytes_received, info.tcpi_bytes_acked};
}

// The free space below which a transfer writing to `folder` stops, and whether it is reached.
std::optional<std::uint64_t> floor_reached(const fs::path& folder, const TransferLimits& limits) {
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
  const std::uint64_t total = std::uint64_t{disk.f_blocks} * disk.f_frsize;
  const std::uint64_t free = std::uint64_t{disk.f_bavail} * disk.f_frsize;
  const std::uint64_t floor =
      std::min(limits.free_space_floor, total / 100 * limits.free_space_floor_percent);
  if (free >= floor) return std::nullopt;
  return floor;
}

}  // namespace

struct TransferWatch::State {
  TransferLimits limits = transfer_limits();
  std::optional<fs::path> written_to;

  std::mutex mutex;
  std::condition_variable_any wake;
  std::vector<int> sockets;
  Traffic closed;  // of the sockets no longer watched
  std::optional<std::string> reason;

  std::atomic<bool> transfer_started{false};
  std::atomic<std::uint64_t> engine_steps{0};

  // Under the mutex.
  Traffic traffic() const {
    Traffic sum = closed;
    for (const int socket : sockets) sum += traffic_of(socket);
    return sum;
  }

  // Under the mutex. The first reason stays; every watched connection ends.
  void stop(std::string why) {
    if (!reason) reason = std::move(why);
    for (const int socket : sockets) ::shutdown(socket, SHUT_RDWR);
  }

  void sample(const std::stop_token& token) {
    auto last_moved = Clock::now();
    Traffic last_traffic;
    std::uint64_t last_steps = 0;
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, token, kSampleInterval, [] { return false; }) &&
           !token.stop_requested()) {
      const auto now = Clock::now();
      const Traffic moved = traffic();
      const std::uint64_t steps = engine_steps.load();
      // Time without a connection is the engine's own work, never the host's stall.
      if (sockets.empty() || moved != last_traffic || steps != last_steps) last_moved = now;
      last_traffic = moved;
      last_steps = steps;
      if (reason || sockets.empty()) continue;
      if (!transfer_started.load() && moved.received > limits.reference_list_bytes) {
        stop("the git host's reference list is over " +
             mebibytes_text(limits.reference_list_bytes));
      } else if (auto floor = written_to ? floor_reached(*written_to, limits) : std::nullopt) {
        stop("the transfer stopped with less than " + mebibytes_text(*floor) +
             " free on the workspace's disk");
      } else if (now - last_moved >= limits.stall) {
        stop("the git host stopped answering: nothing came or went for " +
             seconds_text(limits.stall));
      }
    }
  }
};

namespace {

thread_local TransferWatch::State* current = nullptr;

void note_step(bool starts_transfer) {
  if (current == nullptr) return;
  current->engine_steps.fetch_add(1);
  if (starts_transfer) current->transfer_started.store(true);
}

int on_transfer_progress(const git_indexer_progress* /*stats*/, void* /*payload*/) {
  note_step(true);
  return 0;
}

int on_pack_progress(int /*stage*/, std::uint32_t /*current*/, std::uint32_t /*total*/,
                     void* /*payload*/) {
  note_step(true);
  return 0;
}

int on_push_progress(unsigned int /*current*/, unsigned int /*total*/, std::size_t /*bytes*/,
                     void* /*payload*/) {
  note_step(true);
  return 0;
}

}  // namespace

TransferWatch::TransferWatch(std::optional<fs::path> written_to)
    : state_(std::make_shared<State>()), outer_(current) {
  state_->written_to = std::move(written_to);
  current = state_.get();
  sampler_ = std::jthread([state = state_](const std::stop_token& token) { state->sample(token); });
}

TransferWatch::~TransferWatch() {
  sampler_.request_stop();
  sampler_.join();
  current = outer_;
}

void TransferWatch::follow(git_remote_callbacks& callbacks) {
  callbacks.transfer_progress = on_transfer_progress;
  callbacks.pack_progress = on_pack_progress;
  callbacks.push_transfer_progress = on_push_progress;
}

std::optional<std::string> TransferWatch::stop_reason() {
  if (current == nullptr) return std::nullopt;
  const std::lock_guard lock(current->mutex);
  return current->reason;
}

bool TransferWatch::watch_socket(int socket) {
  if (current == nullptr) return true;
  const std::lock_guard lock(current->mutex);
  if (current->reason) return false;
  current->sockets.push_back(socket);
  return true;
}

void TransferWatch::unwatch_socket(int socket) {
  if (current == nullptr) return;
  const std::lock_guard lock(current->mutex);
  auto& sockets = current->sockets;
  const auto found = std::find(sockets.begin(), sockets.end(), socket);
  if (found == sockets.end()) return;
  current->closed += traffic_of(socket);
  sockets.erase(found);
}

}  // namespace varnu::git
