// The pure parts of the git-host commands: folder names, progress lines, the clone address, the
// port of a remote address, the engine's error texts and the host-key pin.

#include <git2.h>

#include <gtest/gtest.h>

#include "src/_git/clone_project.hpp"
#include "src/_git/console.hpp"
#include "src/_git/host_key.hpp"
#include "src/_git/project_folder.hpp"
#include "src/_git/push_progress.hpp"
#include "src/git/engine.hpp"
#include "src/git/url_text.hpp"
#include "varnu/test/environment.hpp"

namespace varnu::platform_git {
namespace {

TEST(ProjectFolderName, OnlyOnePlainComponent) {
  // Spaces, inner dots, a colon and letters beyond ASCII pass; a leading dot, either kind of slash
  // and control characters do not. The name with a NUL is given its length, 3, since the bare
  // literal would end at the NUL and test the acceptable "a".
  const std::pair<std::string, bool> cases[] = {
      {"site", true},       {"my site", true},
      {"site.v2", true},    {"Ünïcode", true},
      {"c:drive", true},    {"", false},
      {".", false},         {"..", false},
      {".ssh", false},      {".setting.dat", false},
      {"a/b", false},       {"/abs", false},
      {"a\\b", false},      {std::string("a\0b", 3), false},
      {"tab\there", false}, {"line\nbreak", false},
      {"del\x7f", false},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(is_plain_folder_name(name), plain) << name;
}

TEST(PushProgress, CutsLinesAtLineFeeds) {
  // Only a line feed ends a line, and a carriage return right before it is dropped: "a\r\nb\n"
  // gives "a" and "b", while the lone one in "a\rb\n" stays. A final line feed opens no further
  // line, but empty lines are kept. The byte 0xff never occurs in UTF-8, and its text yields no
  // line.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"a\r\nb\n", {"a", "b"}},
      {"x", {"x"}},
      {"", {}},
      {"a\rb\n", {"a\rb"}},
      {"\n\n", {"", ""}},
      {"one\ntwo", {"one", "two"}},
      {"caf\xc3\xa9\n", {"caf\xc3\xa9"}},
      {"bad \xff\n", {}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(progress_lines(text), lines) << text;
}

TEST(ConsoleLine, ControlCharactersThatDriveATerminalAreShownNotSent) {
  // Carriage return and tab pass through, so progress can still overwrite its own line. U+009B,
  // the bytes c2 9b, is escaped because it can open a terminal sequence just as ESC [ does; its
  // literal is split so that the hex escape does not take in the following 2. Backslashes and
  // quotes stay as they are, unlike in a debug string.
  const std::pair<std::string, std::string> cases[] = {
      {"Counting 50%\rCounting 100%", "Counting 50%\rCounting 100%"},
      {"a\tb", "a\tb"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\x1b]0;title\x07", "\\u{1b}]0;title\\u{7}"},
      {"\x1b[2Jclear", "\\u{1b}[2Jclear"},
      {"c1 \xc2\x9b"
       "2J",
       "c1 \\u{9b}2J"},
      {std::string("nul\0del\x7f", 8), "nul\\0del\\u{7f}"},
      {"line\xe2\x80\xa8sep", "line\\u{2028}sep"},
      {"back\\slash \"quoted\"", "back\\slash \"quoted\""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(terminal_text(text), shown) << text;
}

TEST(CloneAddress, IsTheShortSshFormOfTheGitHostWithTheRepositoryUnchanged) {
  const test::ScopedEnv host("VARNU_GIT_HOST", "git.example.test");
  EXPECT_EQ(platform_remote_url("acme/site"), "git@git.example.test:acme/site.git");
  // The ending is added without looking at the name, so one that already has it gets it twice.
  EXPECT_EQ(platform_remote_url("acme/site.git"), "git@git.example.test:acme/site.git.git");
  // With the variable unset, the address falls back to the built-in host.
  const test::ScopedEnv unset("VARNU_GIT_HOST", std::nullopt);
  EXPECT_EQ(platform_remote_url("a"), "git@git.zentrova.com:a.git");
}

TEST(RemotePort, OnlyAnAuthorityCarriesOne) {
  // In "git@host:2222/site.git" the colon starts the path, so 2222 is a folder there. Colons
  // inside the brackets of an IPv6 address do not count, only one after them. 99999 does not fit
  // 16 bits and must give no port instead of wrapping to 34463.
  const std::pair<std::string, std::optional<std::uint16_t>> cases[] = {
      {"ssh://git@127.0.0.1:2222/srv/site.git", 2222},
      {"ssh://git@host/site.git", std::nullopt},
      {"ssh://[::1]:2200/site.git", 2200},
      {"ssh://[::1]/site.git", std::nullopt},
      {"git@127.0.0.1:/srv/site.git", std::nullopt},
      {"git@host:2222/site.git", std::nullopt},
      {"ssh://host:99999/x", std::nullopt},
      {"ssh://host:/x", std::nullopt},
  };
  for (const auto& [url, port] : cases) EXPECT_EQ(git::url_port(url), port) << url;
}

TEST(EngineError, DisplayNamesClassAndCodeWhereTheyTellSomething) {
  // GIT_ERROR and GIT_ERROR_NONE are the general values, and each is left out on its own, so a
  // text can carry both parts, either one or neither.
  const std::pair<git::EngineError, std::string> cases[] = {
      {{GIT_ENONFASTFORWARD, GIT_ERROR_REFERENCE, "cannot push non-fastforwardable reference"},
       "cannot push non-fastforwardable reference; class=Reference (4); code=NotFastForward (-11)"},
      {{GIT_ERROR, GIT_ERROR_NET, "failed to connect"}, "failed to connect; class=Net (12)"},
      {{GIT_EAUTH, GIT_ERROR_NONE, "refused"}, "refused; code=Auth (-16)"},
      {{GIT_ERROR, GIT_ERROR_NONE, "plain"}, "plain"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
  // The debug form gives code and class as bare numbers and escapes the quotes in the message.
  EXPECT_EQ((git::EngineError{GIT_EAUTH, GIT_ERROR_SSH, "say \"no\""}.debug()),
            "Error { code: -16, klass: 23, message: \"say \\\"no\\\"\" }");
}

TEST(HostKeyPin, MatchesTheFingerprintWithOrWithoutPadding) {
  const std::array<unsigned char, 32> zeros{};
  const std::string fingerprint = sha256_fingerprint(zeros);
  // A SHA-256 digest has 32 bytes, in base64 43 characters and one "=" of padding; the fingerprint
  // leaves the padding off, while a pin may carry it.
  EXPECT_EQ(fingerprint, "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  EXPECT_TRUE(matches_pin(fingerprint, fingerprint));
  EXPECT_TRUE(matches_pin(fingerprint, fingerprint + "="));
  EXPECT_FALSE(matches_pin(fingerprint, ""));
  // Two empty strings are equal and still must not match, so equality alone is not enough.
  EXPECT_FALSE(matches_pin("", ""));
  // A pin that is only the beginning of the fingerprint is refused.
  EXPECT_FALSE(matches_pin(fingerprint, "SHA256:AAAA"));
}

}  // namespace
}  // namespace varnu::platform_git
