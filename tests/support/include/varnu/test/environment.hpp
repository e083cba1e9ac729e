#pragma once
// Scoped changes of environment variables, and the hermetic home every test that touches files
// runs in: HOME and the XDG folders point into a fresh temporary folder.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "varnu/test/temp_dir.hpp"

namespace varnu::test {

// This process's environment with `changes` made (a value sets a variable, nullopt removes it),
// as the KEY=value lines a child process is started with.
std::vector<std::string> environment_with(
    const std::map<std::string, std::optional<std::string>>& changes);

// Sets (or, with nullopt, unsets) a variable and restores the old value at the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class HermeticHome {
 public:
  HermeticHome();

  const std::filesystem::path& home() const { return root_.path(); }
  std::filesystem::path data_home() const { return root_ / "data"; }
  std::filesystem::path state_home() const { return root_ / "state"; }
  std::filesystem::path config_home() const { return root_ / "config"; }
  std::filesystem::path cache_home() const { return root_ / "cache"; }

  // KEY=value lines for a child process that should see this home.
  std::vector<std::string> child_environment() const;

 private:
  TempDir root_;
  std::vector<std::unique_ptr<ScopedEnv>> vars_;
};

}  // namespace varnu::test
