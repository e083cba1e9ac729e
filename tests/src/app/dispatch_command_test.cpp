/*
 * Tests the dispatcher from outside: a test sends a command by name with JSON arguments and looks
 * at the answer, or at whether the name was taken at all. The table test covers the reading of
 * arguments, in an environment where commands stop early, and further tests cover the settings
 * records, foreign names and the modes in the command table. The last one swaps in a runtime that
 * only stores tasks, to see which commands answer within the call and which wait for a task.
 */
#include "src/app/dispatch_command.hpp"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "src/app/command_table.hpp"
#include "src/manifest/settings.hpp"
#include "varnu/shell/store.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"

namespace varnu {
namespace {

using shell::Json;

std::string invalid(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}
// Names key and command twice, once in the frame from `invalid` and once in the reason:
// `accessToken` for `me` ends in "command me missing required key accessToken".
std::string missing(std::string_view key, std::string_view command) {
  return invalid(key, command,
                 "command " + std::string(command) + " missing required key " + std::string(key));
}

// Each test gets a new home and app, so settings stored by one test are not there in the next; the
// rows of the table test, though, share one pair.
class DispatchCommand : public ::testing::Test {
 protected:
  DispatchCommand() { app.add_plugin(shell::store::make_plugin()); }

  // Gives nullopt when the dispatcher does not take the name. Otherwise it waits, so synchronous
  // and asynchronous commands can be tested alike, and the local `call` lives until its answer has
  // come.
  std::optional<test::Answer> dispatch(const std::string& name, Json args) {
    test::Call call(name, std::move(args));
    if (!dispatch_command(app, call.invocation())) return std::nullopt;
    return call.wait();
  }

  // Declared before the app, so the home is in place before the app is built and goes only after
  // the app is gone.
  test::HermeticHome home;
  test::FakeApp app{std::string(manifest::kIdentifier)};
};

// What a platform command answers when the probe finds the machine offline.
const Json kNoInternet = {
    {"error_code", 2},
    {"message", "No internet connection. Please check your network settings and try again."}};

struct Case {
  std::string command;
  std::string args;  // JSON text
  // True only says that the command answered through its success side: write_file gives true with
  // the text "ERROR" when it could not write.
  bool ok;
  Json answer;
};

// An answer starting with "invalid args" means that reading stopped the command; another one shows
// that the arguments were read. That is how valid rows are proved without a platform: `me` with
// Production gets as far as the failing probe.
TEST_F(DispatchCommand, ArgumentReaderTable) {
  // The Swift template points nowhere: the runner reads, the clone fails without the network.
  test::ScopedEnv offline_template("VARNU_TEMPLATE_URL_SWIFT", "file:///nonexistent/swift.git");
  // Platform commands whose arguments read find the machine offline and send nothing.
  test::ScopedEnv offline("VARNU_PROBE_URL", "http://127.0.0.1:9/");
  // Valid in each of its seven fields but without a repository, so clone_project and
  // deploy_project can read it and then stop with `cancelled`.
  const Json project = Json::parse(
      R"({"id":1,"name":"p","runner":0,"repository":null,"description":null,"created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-01T00:00:00Z"})");
  const Json cancelled = {
      {"GitError", R"(Error { error_code: Cancel, message: "Cancelled operation." })"}};
  // Integers are tried around the i32 limits: 2147483647 and -2147483648 pass, -2147483649 does
  // not, and neither does 4294967296, which would become 0 if cut to 32 bits. A runner number is
  // checked in two steps, hence two messages: 256 does not fit a u8, while 3 does but is none of
  // 0, 1 and 2. Only the first missing key is reported, so `me` with null arguments complains of
  // `env` alone.
  const std::vector<Case> cases = {
      // Missing keys, read in table order.
      {"write_file", R"({})", false, missing("filePath", "write_file")},
      {"write_file", R"({"filePath":"/a"})", false, missing("content", "write_file")},
      {"me", R"({"env":"Dev"})", false, missing("accessToken", "me")},
      {"me", R"({"accessToken":"t"})", false, missing("env", "me")},
      {"me", R"(null)", false, missing("env", "me")},
      // Extra keys change nothing.
      {"write_file", R"({"filePath":"/a","content":"x","extra":[1]})", true, "ERROR"},
      // Types.
      {"open_folder", R"({"folderPath":5})", false,
       invalid("folderPath", "open_folder", "invalid type: integer `5`, expected a string")},
      {"login", R"({"env":"Dev","username":"u","password":null})", false,
       invalid("password", "login", "invalid type: null, expected a string")},
      // 32-bit signed integers.
      {"get_deployments", R"({"env":"Dev","accessToken":"t","projectId":1.5})", false,
       invalid("projectId", "get_deployments", "invalid type: floating point `1.5`, expected i32")},
      {"get_deployments", R"({"env":"Dev","accessToken":"t","projectId":4294967296})", false,
       invalid("projectId", "get_deployments",
               "invalid value: integer `4294967296`, expected i32")},
      {"get_deployments", R"({"env":"Dev","accessToken":"t","projectId":-2147483649})", false,
       invalid("projectId", "get_deployments",
               "invalid value: integer `-2147483649`, expected i32")},
      {"get_deployments", R"({"env":"Dev","accessToken":"t","projectId":"7"})", false,
       invalid("projectId", "get_deployments", R"(invalid type: string "7", expected i32)")},
      {"get_deployments", R"({"env":"Dev","accessToken":"t","projectId":2147483647})", false,
       kNoInternet},
      {"get_deployments", R"({"env":"Dev","accessToken":"t","projectId":-2147483648})", false,
       kNoInternet},
      // Environments.
      {"me", R"({"env":"Staging","accessToken":"t"})", false,
       invalid("env", "me", "unknown variant `Staging`, expected `Production` or `Dev`")},
      {"me", R"({"env":"dev","accessToken":"t"})", false,
       invalid("env", "me", "unknown variant `dev`, expected `Production` or `Dev`")},
      {"me", R"({"env":1,"accessToken":"t"})", false,
       invalid("env", "me", "invalid type: integer `1`, expected enum Environment")},
      {"me", R"({"env":"Production","accessToken":"t"})", false, kNoInternet},
      // Runners: a number for init_project, a name for git_init.
      {"init_project", R"({"runner":3})", false,
       invalid("runner", "init_project", "invalid value: 3, expected one of: 0, 1, 2")},
      {"init_project", R"({"runner":256})", false,
       invalid("runner", "init_project", "invalid value: integer `256`, expected u8")},
      {"init_project", R"({"runner":"NodeJs"})", false,
       invalid("runner", "init_project", R"(invalid type: string "NodeJs", expected u8)")},
      {"init_project",
       R"({"runner":2})",
       false,
       {{"GitError",
         "GitError: Failed to fetch and checkout: failed to resolve path "
         "'/nonexistent/swift.git': No such file or directory"}}},
      {"git_init", R"({"runner":0})", false,
       invalid("runner", "git_init", "invalid type: integer `0`, expected a string")},
      // The optional identifier (what an absent, null or text one gives is the key suite's).
      {"generate_ssh_key", R"({"id":5})", false,
       invalid("id", "generate_ssh_key", "invalid type: integer `5`, expected a string")},
      // Records, as objects or arrays of their fields.
      // A project without a repository is refused before anything else happens.
      {"clone_project", R"({"project":)" + project.dump() + "}", false, cancelled},
      {"clone_project",
       R"({"project":[1,"p",0,null,null,"2024-01-01T00:00:00Z","2024-01-01T00:00:00Z"]})", false,
       cancelled},
      {"clone_project", R"({"project":[1,"p",0,null,null,"2024-01-01T00:00:00Z"]})", false,
       invalid("project", "clone_project",
               "invalid length 6, expected struct Project with 7 elements")},
      {"clone_project", R"({"project":{"id":1}})", false,
       invalid("project", "clone_project", "missing field `name`")},
      {"clone_project", R"({"project":"p"})", false,
       invalid("project", "clone_project", R"(invalid type: string "p", expected struct Project)")},
      {"is_deployable", R"({"repo":[false,"1","n","/p",0,1]})", false,
       invalid("repo", "is_deployable", "invalid length 6, expected fewer elements in array")},
      {"is_deployable",
       R"({"repo":[false,"1","n","/p",0]})",
       false,
       {{"GitError", "Cannot construct git repo."}}},
      {"is_deployable",
       R"({"repo":{"is_zentrova_project":true,"short_name":"1","name":"n","path":"/p","runner":2}})",
       false,
       {{"GitError", "Cannot construct git repo."}}},
      {"is_deployable", R"({"repo":{}})", false,
       invalid("repo", "is_deployable", "missing field `is_zentrova_project`")},
      {"is_deployable", R"({"repo":{"is_zentrova_project":false,"short_name":"1","name":"n"}})",
       false, invalid("repo", "is_deployable", "missing field `path`")},
      {"is_deployable",
       R"({"repo":{"is_zentrova_project":0,"short_name":"1","name":"n","path":"/p","runner":0}})",
       false, invalid("repo", "is_deployable", "invalid type: integer `0`, expected a boolean")},
      {"is_deployable", R"({"repo":[false,"1","n","/p",3]})", false,
       invalid("repo", "is_deployable", "invalid value: 3, expected one of: 0, 1, 2")},
      {"get_project_from_repo", R"({"env":"Dev","accessToken":"t","repository":{"name":"n"}})",
       false,
       invalid("repository", "get_project_from_repo", "missing field `is_zentrova_project`")},
      {"get_project_from_repo",
       R"({"env":"Dev","accessToken":"t","repository":[false,"1","n","/p",0]})",
       false,
       {{"error_code", 4}, {"message", "Missing config."}}},
      {"deploy_project",
       R"({"env":"Dev","accessToken":"t","project":)" + project.dump() +
           R"(,"user":[1,"e","2024-01-01T00:00:00Z","2024-01-01T00:00:00Z"]})",
       false, cancelled},
      // A code no listener of this program received is exchanged for nothing.
      {"get_token", R"({"oauthRedirect":{"code":"c","scope":"s","authuser":0,"prompt":"p"}})",
       false, Json{{"error_code", 100}, {"message", "Unauthorized access."}}},
      {"get_token", R"({"oauthRedirect":["c","s",0,"p"]})", false,
       Json{{"error_code", 100}, {"message", "Unauthorized access."}}},
      {"get_token", R"({"oauthRedirect":null})", false,
       invalid("oauthRedirect", "get_token", "invalid type: null, expected struct OauthRedirect")},
      {"get_token", R"({"oauthRedirect":{"code":"c","scope":"s","authuser":"0","prompt":"p"}})",
       false, invalid("oauthRedirect", "get_token", R"(invalid type: string "0", expected i32)")},
      {"update_setting", R"({"storedSetting":["id", true]})", false,
       invalid("storedSetting", "update_setting",
               "invalid length 2, expected struct StoredSetting with 3 elements")},
      {"update_setting", R"({"storedSetting":{"id":"i"}})", false,
       invalid("storedSetting", "update_setting", "missing field `haptic_feedback`")},
      // Commands without arguments.
      {"is_debug", R"({"anything":1})", true, false},
      {"is_debug", R"(null)", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    const auto answer = dispatch(c.command, Json::parse(c.args));
    // An empty result means the name was not taken; stopping here keeps the next two lines from
    // reading it, at the price of skipping the remaining rows.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok, c.ok);
    EXPECT_EQ(answer->value, c.answer);
  }
}

TEST_F(DispatchCommand, SettingsCommandsAnswerTheirRecords) {
  // Three values in braces make a JSON array, so the record goes in by position: id,
  // haptic_feedback, ssh_key. It comes back as an object with names.
  const auto updated = dispatch("update_setting", {{"storedSetting", {"the-id", false, nullptr}}});
  ASSERT_TRUE(updated && updated->ok) << updated->value.dump();
  const Json record = {{"id", "the-id"}, {"haptic_feedback", false}, {"ssh_key", nullptr}};
  EXPECT_EQ(updated->value, record);
  const auto got = dispatch("get_setting", Json::object());
  ASSERT_TRUE(got && got->ok);
  EXPECT_EQ(got->value, record);

  // Without either variable no data folder can be worked out. These lines come after the round
  // trip because that needs the folder.
  test::ScopedEnv no_home("HOME", std::nullopt);
  test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
  // Same cause, two shapes: get_setting answers a bare string, update_setting an object whose key
  // names the error.
  EXPECT_EQ(dispatch("get_setting", Json::object())->value, "FailedToGetAppDataDir");
  EXPECT_EQ(dispatch("update_setting", {{"storedSetting", record}})->value,
            Json({{"FailedToGetStore", "unknown path"}}));
}

// Names must match to the letter: a capital, a space at either end or one more character makes
// another name. False hands the call back to the caller.
TEST_F(DispatchCommand, UnknownNamesAreLeftToTheShell) {
  for (const std::string name : {"get_logs", "Get_setting", "get_setting ", " get_setting",
                                 "get_settings", "", "plugin:store|get", "IS_DEBUG"}) {
    SCOPED_TRACE(name);
    test::Call call(name);
    EXPECT_FALSE(dispatch_command(app, call.invocation()));
  }
}

// Counts both names and rows, as a name listed twice would leave 35 rows but fewer than 35 names.
// Taking away the 4 synchronous and 7 ordered commands leaves 24 in neither set; a new command or
// a changed mode of these kinds has to be entered here as well.
TEST_F(DispatchCommand, TableHoldsTheThirtyFiveCommandsFourOfThemSynchronousSevenInOrder) {
  std::set<std::string> names, sync, ordered;
  for (const auto& spec : command_table()) {
    names.emplace(spec.name);
    if (spec.mode == Mode::Sync) sync.emplace(spec.name);
    if (spec.mode == Mode::Ordered) ordered.emplace(spec.name);
  }
  EXPECT_EQ(names.size(), 35u);
  EXPECT_EQ(command_table().size(), 35u);
  EXPECT_EQ(sync, (std::set<std::string>{"git_init", "get_setting", "update_setting", "is_debug"}));
  EXPECT_EQ(ordered, (std::set<std::string>{"open_folder", "get_file_content", "write_file",
                                            "write_file_change", "create_project", "remove_folder",
                                            "remove_file"}));
}

// Keeps spawned tasks until the test runs them, so it can see what the dispatcher did first.
class HeldRuntime : public shell::Runtime {
 public:
  void spawn(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  // The three ways of spawning share one list, so an index gives the order of dispatch, but the
  // list does not tell which way was used.
  void spawn_blocking(std::function<void()> task) override { spawn(std::move(task)); }
  void spawn_in_order(std::function<void()> task) override { spawn(std::move(task)); }
  // Running an entry does not remove it, so the test must call each one at most once.
  std::vector<std::function<void()>> tasks;
};

class HeldApp : public test::FakeApp {
 public:
  shell::Runtime& runtime() override { return held; }
  HeldRuntime held;
};

// Pairs a command that passes the reader with one that fails it, to show that even a refusal over
// arguments waits for its task instead of being answered inside the call.
TEST(DispatchThreads, SynchronousCommandsAnswerInsideTheCallAsynchronousOnesInATask) {
  test::ScopedEnv offline("VARNU_PROBE_URL", "http://127.0.0.1:9/");
  HeldApp app;
  test::Call sync("is_debug");
  ASSERT_TRUE(dispatch_command(app, sync.invocation()));
  EXPECT_TRUE(sync.answered());
  EXPECT_TRUE(app.held.tasks.empty());

  test::Call slow("me", {{"env", "Dev"}, {"accessToken", "a"}});
  test::Call fast("get_profile", Json::object());
  ASSERT_TRUE(dispatch_command(app, slow.invocation()));
  ASSERT_TRUE(dispatch_command(app, fast.invocation()));
  EXPECT_FALSE(slow.answered());
  EXPECT_FALSE(fast.answered());
  ASSERT_EQ(app.held.tasks.size(), 2u);

  app.held.tasks[1]();  // the later call finishes first
  EXPECT_TRUE(fast.answered());
  EXPECT_FALSE(slow.answered());
  // get_profile was sent no keys and its refusal names `accessToken`, so that is the first key it
  // reads.
  EXPECT_EQ(fast.wait().value, missing("accessToken", "get_profile"));
  // The held call still answers after the later one has finished, so each invocation keeps its own
  // arguments and reply.
  app.held.tasks[0]();
  EXPECT_EQ(slow.wait().value, kNoInternet);
}

}  // namespace
}  // namespace varnu
