/*
 * Times a libgit2 clone by making the fetch and the checkout two separate calls and stamping a
 * steady clock around and inside them. While git_clone runs, on_transfer notes in a Progress on
 * profile_clone's stack when each milestone is first seen. Afterwards profile_clone fills in the
 * milestones that never came and subtracts neighbouring stamps, so the five durations add up to
 * the whole time.
 */
#include "clone_profile.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <git2.h>

namespace varnu::bench {
namespace {

using Clock = std::chrono::steady_clock;

// A stamp means something only once its flag is set; profile_clone gives the others a value after
// the fetch.
struct Progress {
  Clock::time_point start;
  Clock::time_point first_bytes;
  Clock::time_point received;
  Clock::time_point resolved;
  bool has_bytes = false;
  bool has_received = false;
  bool has_resolved = false;
  git_indexer_progress last{};
};

int on_transfer(const git_indexer_progress* stats, void* payload) {
  auto& progress = *static_cast<Progress*>(payload);
  const auto now = Clock::now();
  // The callback runs many times in a transfer, so the flag keeps the first sighting and later
  // calls leave the stamp alone.
  if (!progress.has_bytes && stats->received_bytes > 0) {
    progress.has_bytes = true;
    progress.first_bytes = now;
  }
  if (!progress.has_received && stats->total_objects > 0 &&
      stats->received_objects == stats->total_objects) {
    progress.has_received = true;
    progress.received = now;
  }
  // The count of deltas is known only once every object has arrived.
  if (progress.has_received && !progress.has_resolved && stats->total_deltas > 0 &&
      stats->indexed_deltas == stats->total_deltas) {
    progress.has_resolved = true;
    progress.resolved = now;
  }
  // Copied by value, because the totals are read after git_clone has returned.
  progress.last = *stats;
  // A negative value would cancel the transfer.
  return 0;
}

double between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

ClonePhases profile_clone(const std::string& url, const std::filesystem::path& dest) {
  git_libgit2_init();
  Progress progress;
  git_clone_options options;
  git_clone_options_init(&options, GIT_CLONE_OPTIONS_VERSION);
  options.fetch_opts.download_tags = GIT_REMOTE_DOWNLOAD_TAGS_ALL;
  options.fetch_opts.callbacks.transfer_progress = on_transfer;
  options.fetch_opts.callbacks.payload = &progress;
  // With no checkout inside git_clone, its return marks the end of the fetch.
  options.checkout_opts.checkout_strategy = GIT_CHECKOUT_NONE;
  git_repository* repository = nullptr;
  progress.start = Clock::now();
  if (git_clone(&repository, url.c_str(), dest.c_str(), &options) != 0) {
    std::fprintf(stderr, "profiled clone failed: %s\n", git_error_last()->message);
    std::exit(1);
  }
  const auto fetched = Clock::now();
  git_checkout_options checkout;
  git_checkout_options_init(&checkout, GIT_CHECKOUT_OPTIONS_VERSION);
  checkout.checkout_strategy = GIT_CHECKOUT_SAFE | GIT_CHECKOUT_RECREATE_MISSING;
  // The bench's histories hold no attributes, and the program's clone skips the filters then.
  checkout.disable_filters = 1;
  if (git_checkout_head(repository, &checkout) != 0) {
    std::fprintf(stderr, "profiled checkout failed: %s\n", git_error_last()->message);
    std::exit(1);
  }
  const auto done = Clock::now();
  git_repository_free(repository);
  // The order matters, as each fallback leans on the one before. A pack without deltas, received
  // at 2.0 s and fetched at 2.3 s, gets 0.3 s of resolving and 0 s of finishing.
  if (!progress.has_resolved) progress.resolved = fetched;
  if (!progress.has_received) progress.received = progress.resolved;
  if (!progress.has_bytes) progress.first_bytes = progress.received;
  return ClonePhases{between(progress.start, progress.first_bytes),
                     between(progress.first_bytes, progress.received),
                     between(progress.received, progress.resolved),
                     between(progress.resolved, fetched),
                     between(fetched, done),
                     progress.last.total_objects,
                     progress.last.total_deltas,
                     static_cast<double>(progress.last.received_bytes) / 1e6};
}

}  // namespace varnu::bench
