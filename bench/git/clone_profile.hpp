#pragma once
// Where a clone's time goes in the git engine, from its own progress reports: waiting for the
// pack, receiving and indexing it (one thread does both), resolving its deltas, writing the
// index and references, and checking out the working tree.

#include <filesystem>
#include <string>

namespace varnu::bench {

struct ClonePhases {
  double negotiation_s = 0;  // until the first bytes of the pack
  double receiving_s = 0;    // receiving and indexing, until the last object arrived
  double resolving_s = 0;    // resolving the deltas
  double finishing_s = 0;    // the rest of the fetch: the pack's index, the references
  double checkout_s = 0;
  unsigned objects = 0;
  unsigned deltas = 0;
  double pack_mb = 0;
};

// Clones `url` into `dest` (absent) with the engine's fetch and checkout, as the program's
// clone does; exits the benchmark when it fails.
ClonePhases profile_clone(const std::string& url, const std::filesystem::path& dest);

}  // namespace varnu::bench
