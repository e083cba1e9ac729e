// A generated key pair signs in to a real OpenSSH server (the shared SSH server fixture), with
// OpenSSH's own client; once a new pair is generated, the server that knows the old key refuses.

#include <gtest/gtest.h>

#include "src/ssh/commands.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/program.hpp"
#include "varnu/test/ssh_server.hpp"

namespace varnu::ssh {
namespace {

TEST(GeneratedKeyLogin, SshdLetsTheKeyInAndRefusesItOnceANewPairIsGenerated) {
  if (auto reason = test::SshServer::unavailable()) GTEST_SKIP() << *reason;
  test::HermeticHome home;
  test::SshServer server;
  const std::string repository = server.add_repository("site", {{"index.html", "<p>1</p>\n"}});
  auto info = command_generate_ssh_key("0000000a-0000-4000-8000-000000000000");
  ASSERT_TRUE(info.has_value()) << info.error().display();
  server.authorize(info->public_key_content);
  const test::ScopedEnv ssh_command(
      "GIT_SSH_COMMAND",
      server.client_command(info->private_key_path, home.home() / "known_hosts"));
  const auto login = [&] {
    return test::run_to_end({"git", "ls-remote", "git@127.0.0.1:" + repository + ".git"});
  };

  const auto accepted = login();
  EXPECT_EQ(accepted.exit_code, 0) << accepted.output << server.log();
  EXPECT_NE(accepted.output.find(server.branch_commit("site") + "\trefs/heads/main\n"),
            std::string::npos)
      << accepted.output;

  // A new pair is a new key: the server knows only the old one.
  ASSERT_TRUE(command_generate_ssh_key(std::nullopt).has_value());
  const auto refused = login();
  EXPECT_NE(refused.exit_code, 0);
  EXPECT_NE(refused.output.find("Permission denied (publickey)"), std::string::npos)
      << refused.output;
}

}  // namespace
}  // namespace varnu::ssh
