#pragma once
// What the tests of the git-host commands share: a real SSH server as the git host, a workspace
// whose key pair the server lets in, the program's git-host settings pointed at the server, and
// calls through the dispatcher as the page makes them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "varnu/test/fake_app.hpp"
#include "varnu/test/ssh_server.hpp"
#include "workspace_fixture.hpp"

namespace varnu::test {

class PlatformGitTest : public ::testing::Test, public WorkspaceTest {
 protected:
  // Skips the test where the SSH server cannot run.
  void SetUp() override;

  Answer dispatch(const std::string& command, shell::Json args = shell::Json::object());

  // A Project record as the page hands it over.
  static shell::Json project(std::int32_t id, const std::string& name,
                             const std::optional<std::string>& repository);
  // GitError with the display form of an ErrorResponse of code 5.
  static shell::Json cancelled(const std::string& message = "Cancelled operation.");

  std::unique_ptr<SshServer> server;
  std::filesystem::path ws;  // the workspace, with the key pair in its .ssh folder
  std::string key;           // the public key line
  std::unique_ptr<ScopedEnv> git_host;
  std::unique_ptr<ScopedEnv> host_key;
  FakeApp app;
};

// The repository's remotes, one per line, as git lists them.
std::string remotes_of(const std::filesystem::path& folder);
// A new commit with one file changed, made with the test's own git; answers its id.
std::string commit_file(const std::filesystem::path& folder, const std::string& file,
                        const std::string& content);

}  // namespace varnu::test
