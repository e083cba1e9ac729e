#pragma once
// Anonymous clones into the workspace with the in-process git engine, in three steps: prepare
// (a new repository in an empty or absent folder, with the remote), fetch and prepare the
// checkout, then check out the working tree.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "src/lib/command_error.hpp"

struct git_repository;

namespace varnu::git {

// A repository a clone produced; closed when it goes.
class ClonedRepository {
 public:
  explicit ClonedRepository(git_repository* repository);
  git_repository* get() const { return repository_.get(); }
  // Its kind, git folder and working-tree folder, for log lines.
  std::string describe() const;

 private:
  struct Close {
    void operator()(git_repository* repository) const;
  };
  std::unique_ptr<git_repository, Close> repository_;
};

// Blocks until the clone ends, so the commands that clone run on the runtime's blocking pool.
// Failures read "Failed to prepare fetch: …" (also logged at Error under varnu_lib::git::clone),
// "Failed to fetch and checkout: …" or "Failed to checkout: …".
std::expected<ClonedRepository, std::string> clone_repository(std::string_view url,
                                                              const std::filesystem::path& dest);

// A new, not yet existing project folder in the workspace for a clone. A failure is logged at
// Error under `log_target` and answered as FailedToCreateDirectory "Failed".
std::expected<std::filesystem::path, CommandError> create_clone_folder(
    const std::filesystem::path& app_dir, std::string_view log_target);

}  // namespace varnu::git
