#pragma once
// A bare repository whose history has the shape of a real project's, written the same way every
// time: source files of real sizes (most of a few KB, some of a hundred or more) in nested
// folders, a few hot files edited far more often than the rest, commits of a few files each with
// lines inserted, changed and deleted, a changelog that grows at every release, new files now and
// then, and a tag every 100 commits; packed as a server keeps it, so the pack is mostly deltas.

#include <filesystem>

namespace varnu::bench {

struct HistoryShape {
  int commits = 3000;
  int files = 1000;
};

// Writes the repository as `<root>/<name>.git` through git fast-import and returns its path.
std::filesystem::path make_real_shaped_history(const std::filesystem::path& root, const char* name,
                                               const HistoryShape& shape);

}  // namespace varnu::bench
