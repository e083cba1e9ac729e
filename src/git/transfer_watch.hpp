#pragma once
// A watch over one clone, fetch or push of the git engine, on the thread that runs it. The
// engine blocks in its network calls (over SSH inside libssh2, which waits on the socket itself),
// so the watch samples the connections from a thread of its own and shuts them down when the
// host has stalled, has sent too long a reference list before the transfer, or when the transfer
// would take the disk below its floor (see transfer_limits.hpp). The engine's blocked call then
// fails, and the engine's error text on this thread is the watch's reason.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

struct git_remote_callbacks;

namespace varnu::git {

class TransferWatch {
 public:
  // `written_to`: a folder on the file system the transfer fills; none for a push.
  explicit TransferWatch(std::optional<std::filesystem::path> written_to = std::nullopt);
  ~TransferWatch();
  TransferWatch(const TransferWatch&) = delete;
  TransferWatch& operator=(const TransferWatch&) = delete;

  // Sets the engine's progress callbacks, which tell the watch that the transfer proper has
  // started and that the engine is still at work while nothing crosses the network. They do not
  // use the callbacks' payload.
  static void follow(git_remote_callbacks& callbacks);

  // Why the watch on this thread stopped its transfer, if it did.
  static std::optional<std::string> stop_reason();

  // For the engine's socket stream, on the thread of the transfer: a connected socket to watch,
  // false when the watch has stopped the transfer already; and the socket again before it is
  // closed.
  static bool watch_socket(int socket);
  static void unwatch_socket(int socket);

  // What the watch shares with its sampling thread and the engine's callbacks.
  struct State;

 private:
  std::shared_ptr<State> state_;
  State* outer_ = nullptr;
  std::jthread sampler_;
};

}  // namespace varnu::git
