/*
 * Runs a git host on the local machine for the tests and builds the records they send and expect.
 * SetUp starts the server, lets the workspace's new key in and then points the git-host variables
 * at it; after that, dispatch passes a command to the dispatcher and waits for its answer. The
 * free functions work directly on a repository folder.
 */
#include "platform_git_fixture.hpp"

#include <fstream>

#include "src/app/dispatch_command.hpp"
#include "varnu/test/program.hpp"
#include "zentrova/model/error_codes.hpp"

namespace varnu::test {

namespace fs = std::filesystem;

void PlatformGitTest::SetUp() {
  // GTEST_SKIP returns from here, so the test body does not run and the pointers stay null.
  if (auto reason = SshServer::unavailable()) GTEST_SKIP() << *reason;
  server = std::make_unique<SshServer>();
  ws = make_workspace();
  key = make_ssh_key_pair(ws / ".ssh");
  server->authorize(key);
  git_host = std::make_unique<ScopedEnv>("VARNU_GIT_HOST", "127.0.0.1");
  host_key = std::make_unique<ScopedEnv>("VARNU_GIT_HOST_KEY", server->host_key_fingerprint());
}

Answer PlatformGitTest::dispatch(const std::string& command, shell::Json args) {
  Call call(command, std::move(args));
  EXPECT_TRUE(dispatch_command(app, call.invocation())) << command;
  return call.wait();
}

shell::Json PlatformGitTest::project(std::int32_t id, const std::string& name,
                                     const std::optional<std::string>& repository) {
  return shell::Json{{"id", id},
                     {"name", name},
                     {"runner", 0},
                     {"repository", repository ? shell::Json(*repository) : shell::Json()},
                     {"description", nullptr},
                     {"created_at", "2024-03-01T08:00:00Z"},
                     {"updated_at", "2024-03-01T08:00:00Z"}};
}

shell::Json PlatformGitTest::cancelled(const std::string& message) {
  return shell::Json{
      {"GitError", zentrova::model::error_response_display(zentrova::model::ErrorResponse{
                       zentrova::model::ErrorCode::Cancel, message})}};
}

std::string remotes_of(const fs::path& folder) {
  return output_of({"git", "-C", folder.string(), "remote"});
}

std::string commit_file(const fs::path& folder, const std::string& file,
                        const std::string& content) {
  // The temporary stream closes at the end of this statement, so the content is written out before
  // commit_all runs.
  std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << content;
  return commit_all(folder, "change " + file);
}

}  // namespace varnu::test
