#pragma once
// A clone from a repository on this machine (a file:// URL) starts with a copy of the source's
// object store: the fetch that follows then finds every object it wants already present and only
// writes the references, instead of having the engine's local transport pack the whole history
// anew. The objects are copied, never linked, so the clone shares no file with its source.

#include <filesystem>
#include <string_view>

struct git_repository;

namespace varnu::git {

// Copies the object store of the repository `url` names into `repository`'s, when the URL is a
// file:// URL of a repository that can be opened and keeps its whole history in its own store
// (neither shallow nor partial, borrowing nothing through alternates); otherwise the fetch
// transfers the objects as for any other URL. When a copy fails midway, what was copied stays and
// the fetch transfers the rest.
void copy_local_objects(std::string_view url, git_repository* repository);

}  // namespace varnu::git
