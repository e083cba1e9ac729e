// The project commands through the bridge, against the fake platform on the Dev address.

#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "src/app/dispatch_command.hpp"
#include "src/manifest/settings.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/log_capture.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::project {
namespace {

namespace fs = std::filesystem;
using shell::Json;

// Shares error code 2 with the message below, so the text alone tells a failed connectivity probe
// from a request that could not be made.
constexpr std::string_view kNoInternet =
    "No internet connection. Please check your network settings and try again.";
// Expected when the token holds a line feed: the machine is online, yet the request fails before
// the platform sees it.
constexpr std::string_view kNetworkError =
    "Network error. Please check your internet connection and try again.";

// The shape of a failure that carries a code. Arguments the bridge refuses are different: they
// come back as a bare string, so the rows for them do not use this helper.
Json error_json(int code, std::string_view message) {
  return Json{{"error_code", code}, {"message", message}};
}

// One row of a command's table: what the platform answers (none: the machine is offline, or the
// command is not expected to ask), the call, and what the page and the platform see.
struct Row {
  // Shown in the trace of a failed check, the only way to tell which row of the table it came
  // from.
  std::string label;
  Json args;
  // Scripted for GET on the path before the call is made. It may differ from `asked` only by
  // mistake, so rows that expect a request give the same path in both places.
  std::optional<std::pair<std::string, zentrova::fake::Answer>> answer;  // path, answer
  bool offline = false;
  bool ok = false;
  Json value;
  std::optional<std::string> asked;  // the path the platform was asked for; none: not asked
};

// Googletest builds a fresh fixture for each test, so tests share nothing, but the rows of one
// table share the home, the session and the app. The tests prepare files or accounts first, start
// a log capture where they need one, and then hand their rows to `run`.
class ProjectCommands : public ::testing::Test {
 protected:
  // The platform arguments with `more` added or replaced; `{}` adds nothing.
  static Json args(const Json& more) {
    // The default token has a blank and an equals sign in it, so the header check in `run` also
    // shows that a token travels unchanged.
    Json all = {{"env", "Dev"}, {"accessToken", "tok en=1"}};
    // `{}` arrives here as a null Json, and update() throws on anything but an object. With
    // {"accessToken": ""} the update replaces the token and leaves `env` as it is.
    if (more.is_object()) all.update(more);
    return all;
  }

  // The workspace folder `name`, with the link file `text` when there is one.
  std::string repository(const std::string& name, std::optional<std::string> text) const {
    // The workspace is the folder named after the app's identifier under the test's own data home.
    // A repository has to lie inside it for its link file to be read.
    const fs::path folder = home.data_home() / std::string(manifest::kIdentifier) / name;
    fs::create_directories(folder);
    // Without a text no `.zrv` is made at all, which leaves that name free for a test that wants
    // to put a symbolic link there.
    if (text) {
      fs::create_directories(folder / ".zrv");
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before a command can read it. Binary mode writes the bytes exactly as given, which the
      // case with invalid UTF-8 relies on.
      std::ofstream(folder / ".zrv" / "config.toml", std::ios::binary) << *text;
    }
    return folder.string();
  }

  // Takes each row through the same steps: set up the platform, dispatch, wait for the answer,
  // then look at what was sent. It returns void because the ASSERT macros need that. A failed
  // ASSERT leaves only this function, skipping the remaining rows, while the calling test goes on
  // to its log checks.
  void run(std::string_view command, const std::vector<Row>& rows) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.label);
      // The session outlives the row, so without this the requests of earlier rows would be
      // counted against this one.
      session.platform.clear_requests();
      // Declared outside the `if` so that the override lasts through `wait()`. It ends with the
      // iteration, before the next row starts.
      std::optional<test::ScopedEnv> offline;
      if (row.offline) offline.emplace("VARNU_PROBE_URL", zentrova::test::kClosedProbeUrl);
      if (row.answer) session.platform.script("GET", row.answer->first, row.answer->second);

      test::Call call(std::string(command), row.args);
      // True is expected even for rows whose arguments are refused, so it does not mean success.
      // The outcome comes from `wait()`.
      ASSERT_TRUE(dispatch_command(app, call.invocation()));
      const test::Answer answer = call.wait();
      EXPECT_EQ(answer.ok, row.ok);
      // The whole value is compared, so a key the page should not get, such as the platform's
      // `owner`, fails the row.
      EXPECT_EQ(answer.value, row.value);

      const auto sent = session.platform.platform_requests();
      if (!row.asked) {
        // The streamed part is evaluated only when the check fails, so `front()` is never called
        // on an empty list.
        EXPECT_TRUE(sent.empty()) << sent.front().path;
        continue;
      }
      // Exactly one request: a repeated or additional one fails the row. It is an ASSERT because
      // the lines below index `sent[0]`.
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].method, "GET");
      EXPECT_EQ(sent[0].path, *row.asked);
      EXPECT_EQ(sent[0].query_value("client_id"), "cli");
      EXPECT_EQ(sent[0].query_value("client_secret"), session.platform.client_secret());
      // The token is the entire Authorization value, with no scheme word before it: the default
      // arguments give "Authorization: tok en=1". Comparing the full list also catches an
      // additional or reordered header.
      EXPECT_EQ(
          zentrova::test::own_headers(sent[0]),
          (std::vector<std::string>{"Authorization: " + row.args["accessToken"].get<std::string>(),
                                    "User-agent: zentrova-cli"}));
      EXPECT_EQ(sent[0].body, "");
    }
  }

  // Members are built in this order and destroyed in reverse, so the home exists before the
  // session and the app and outlives both.
  test::HermeticHome home;
  zentrova::test::PlatformSession session;
  test::FakeApp app{std::string(manifest::kIdentifier)};
};

// For answers with a JSON body. The 204 rows spell their answer out instead, because they have
// neither a content type nor a body.
zentrova::fake::Answer json_answer(int status, std::string body) {
  return {status, {{"Content-Type", "application/json"}}, std::move(body)};
}

// A record as the platform sends it, with two date spellings the reader has to cope with and an
// `owner` key that the page never sees.
constexpr std::string_view kPlatformProject =
    R"({"id":12,"name":"site","runner":2,"repository":"git/site","description":null,)"
    R"("created_at":"2024-05-01T10:30:00.5+02:00","updated_at":"2024-05-01t08:30:00 UTC","owner":7})";
// The same record as the page gets it. 10:30:00.5 at +02:00 becomes 08:30:00.500Z, and the
// lower-case `t` with " UTC" becomes plain 08:30:00Z. `description` stays as an explicit null.
constexpr std::string_view kPageProject =
    R"({"id":12,"name":"site","runner":2,"repository":"git/site","description":null,)"
    R"("created_at":"2024-05-01T08:30:00.500Z","updated_at":"2024-05-01T08:30:00Z"})";

// Both 200 and 201 are read as a list, while a 204 has no JSON to read and ends as a parse error.
// An error body from the platform keeps its own code and message.
TEST_F(ProjectCommands, ListProjects) {
  const std::string path = "/v1/projects";
  // After the arguments, the values in a row are answer, offline, ok, value and asked. In the
  // refused project the column counts from 1 to the offending digit: the 3 after "runner": is the
  // 30th character of the body. Its missing dates go unmentioned because the bad value is met
  // first.
  const std::vector<Row> rows = {
      {"empty list", args({}), {{path, json_answer(200, "[]")}}, false, true, Json::array(), path},
      {"nulls, absent keys and unknown keys",
       args({}),
       {{path, json_answer(
                   201, "[" + std::string(kPlatformProject) +
                            R"(,{"updated_at":"2024-01-01T00:00:00Z","extra":{"a":[1]},"id":-1,)"
                            R"("name":"","runner":0,"created_at":"2024-01-01T00:00:00-00:00"}])")}},
       false,
       true,
       Json::parse("[" + std::string(kPageProject) +
                   R"(,{"id":-1,"name":"","runner":0,"repository":null,"description":null,)"
                   R"("created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-01T00:00:00Z"}])"),
       path},
      {"204 without a body",
       args({}),
       {{path, {204, {}, ""}}},
       false,
       false,
       error_json(1, "Parse error."),
       path},
      {"401 passes through",
       args({}),
       {{path, json_answer(401, R"({"error_code":100,"message":"platform's own words"})")}},
       false,
       false,
       error_json(100, "platform's own words"),
       path},
      {"a project the reader refuses",
       args({}),
       {{path, json_answer(200, R"([{"id":1,"name":"x","runner":3}])")}},
       false,
       false,
       error_json(1, "invalid value: 3, expected one of: 0, 1, 2 at line 1 column 30"),
       path},
      {"an empty token is sent empty",
       args({{"accessToken", ""}}),
       {{path, json_answer(200, "[]")}},
       false,
       true,
       Json::array(),
       path},
      {"a token with a line feed is never sent", args({{"accessToken", "tok\nX-Forged: 1"}}),
       std::nullopt, false, false, error_json(2, kNetworkError), std::nullopt},
      {"offline: nothing is sent", args({}), std::nullopt, true, false, error_json(2, kNoInternet),
       std::nullopt},
  };
  // Created before the calls, since it has to be listening when the first row logs its line.
  test::LogCapture log;
  run("get_list_projects", rows);
  EXPECT_EQ(log.lines_of("varnu_lib::git::command_list_projects").front(),
            "[varnu_lib::git::command_list_projects][DEBUG] Getting all projects.");
}

// Nothing is scripted here: the fake platform answers from its own accounts and projects, so the
// token has to be one that `sign_in` handed out.
TEST_F(ProjectCommands, ListProjectsOfTheSignedInAccount) {
  session.platform.add_account("dev@example.com", "pw");
  const std::string token = session.platform.sign_in("dev@example.com");
  session.platform.add_project("dev@example.com", "site", 1, "git/site");
  // Has no repository, unlike the first project, so the null and the description can be told apart
  // from the other record's values.
  session.platform.add_project("dev@example.com", "api", 2, std::nullopt, "the API");

  test::Call call("get_list_projects", {{"env", "Dev"}, {"accessToken", token}});
  ASSERT_TRUE(dispatch_command(app, call.invocation()));
  const test::Answer answer = call.wait();
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  // An ASSERT, because the checks below index both entries.
  ASSERT_EQ(answer.value.size(), 2u);
  EXPECT_EQ(answer.value[0]["name"], "site");
  EXPECT_EQ(answer.value[1]["repository"], nullptr);
  EXPECT_EQ(answer.value[1]["description"], "the API");
}

// The name, runner and dates differ on purpose from those in the scripted record. A command that
// answered from the file instead of asking the platform would return "the file's name" and 2020
// dates, and fail. The id is pasted in as raw TOML, so "-7" becomes a negative number.
std::string link_file(std::string_view id) {
  return "name = \"linked\"\n[project]\nid = " + std::string(id) +
         "\nname = \"the file's name\"\nrunner = 0\ncreated_at = \"2020-01-01T00:00:00Z\"\n"
         "updated_at = \"2020-01-01T00:00:00Z\"\n";
}

// The repository as the page passes it. A path ending in a slash has an empty filename(), so the
// trailing-slash row sends an empty `name` and still expects the record: the file is found by
// `path`.
Json repository_json(const std::string& path, bool linked = true) {
  return Json{{"is_zentrova_project", linked},
              {"short_name", "site"},
              {"name", fs::path(path).filename().string()},
              {"path", path},
              {"runner", 2}};
}

// The link file supplies only the id, and the platform supplies the record. Whatever keeps the
// file from being used, whether absence, encoding, syntax or location, gives the page the same
// code 4 and sends no request.
TEST_F(ProjectCommands, ProjectFromRepository) {
  const std::string linked = repository("linked", link_file("12"));
  const std::string negative = repository("negative", link_file("-7"));
  const std::string unlinked = repository("unlinked", std::nullopt);
  // 0xE9 opens a three-byte sequence in UTF-8, but a quote follows it, so the text is invalid.
  const std::string not_text = repository("not-text", "name = \"caf\xe9\"\n" + link_file("12"));
  const std::string broken = repository("broken", "name = \n");
  // The file itself is fine, so the request is made and the failure is the platform's 404.
  const std::string unknown_id = repository("unknown-id", link_file("999"));
  // A valid link file outside the workspace, reached directly and through a link inside it.
  const test::TempDir outside;
  fs::create_directories(outside / ".zrv");
  std::ofstream(outside / ".zrv" / "config.toml") << link_file("12");
  const std::string linked_out = repository("linked-out", std::nullopt);
  // The target comes first and the link second. The repository folder is truly inside the
  // workspace; only its `.zrv` leads out.
  fs::create_directory_symlink(outside / ".zrv", fs::path(linked_out) / ".zrv");

  const Json missing = error_json(4, "Missing config.");
  const auto repo = [](const std::string& path) {
    return args({{"repository", repository_json(path)}});
  };
  const std::vector<Row> rows = {
      {"the platform's record, not the file's",
       repo(linked),
       {{"/v1/projects/12", json_answer(200, std::string(kPlatformProject))}},
       false,
       true,
       Json::parse(kPageProject),
       "/v1/projects/12"},
      {"a trailing slash",
       args({{"repository", repository_json(linked + "/")}}),
       {{"/v1/projects/12", json_answer(201, std::string(kPlatformProject))}},
       false,
       true,
       Json::parse(kPageProject),
       "/v1/projects/12"},
      {"a negative id",
       repo(negative),
       {{"/v1/projects/-7", json_answer(200, std::string(kPlatformProject))}},
       false,
       true,
       Json::parse(kPageProject),
       "/v1/projects/-7"},
      {"no link file: no traffic", args({{"repository", repository_json(unlinked, false)}}),
       std::nullopt, false, false, missing, std::nullopt},
      {"not UTF-8", repo(not_text), std::nullopt, false, false, missing, std::nullopt},
      {"a syntax error", repo(broken), std::nullopt, false, false, missing, std::nullopt},
      {"a path outside the workspace", repo(outside.path().string()), std::nullopt, false, false,
       missing, std::nullopt},
      {"a link file reached through a link out of the workspace", repo(linked_out), std::nullopt,
       false, false, missing, std::nullopt},
      {"a relative path", repo("linked"), std::nullopt, false, false, missing, std::nullopt},
      {"204",
       repo(linked),
       {{"/v1/projects/12", {204, {}, ""}}},
       false,
       false,
       error_json(1, "Parse error."),
       "/v1/projects/12"},
      {"404 passes through",
       repo(unknown_id),
       {{"/v1/projects/999",
         json_answer(404, R"({"error_code":2000,"message":"Project not found."})")}},
       false,
       false,
       error_json(2000, "Project not found."),
       "/v1/projects/999"},
      {"a token with a line feed",
       args({{"accessToken", "a\nb"}, {"repository", repository_json(linked)}}), std::nullopt,
       false, false, error_json(2, kNetworkError), std::nullopt},
      {"offline, after the file was read", repo(linked), std::nullopt, true, false,
       error_json(2, kNoInternet), std::nullopt},
  };
  test::LogCapture log;
  run("get_project_from_repo", rows);

  const auto lines = log.lines_of("varnu_lib::project::command_get_project_from_repo");
  ASSERT_FALSE(lines.empty());
  // The first row's call. The runner is logged by name, so the 2 in the arguments shows up as
  // Swift.
  EXPECT_EQ(
      lines.front(),
      "[varnu_lib::project::command_get_project_from_repo][DEBUG] Getting project from: "
      "Repository { is_zentrova_project: true, short_name: \"site\", name: \"linked\", path: \"" +
          linked + "\", runner: Swift }");
  // Only the syntax error is logged as one; a missing or unreadable file is not.
  std::vector<std::string> errors;
  // Matches the level field between the source and the message, so the debug lines are left out.
  for (const auto& line : lines) {
    if (line.find("][ERROR] ") != std::string::npos) errors.push_back(line);
  }
  // One entry for the whole table, from the "broken" repository. "name = " takes seven characters,
  // so the line end found in place of a value is at column 8. The parser prints it as \n, and the
  // debug form escapes that backslash once more.
  EXPECT_EQ(errors,
            std::vector<std::string>{
                "[varnu_lib::project::command_get_project_from_repo][ERROR] Error: "
                "TomlError { message: \"Error while parsing key-value pair: expected value, "
                "saw '\\\\n'\", line: 1, column: 8 }"});
}

// The record may also come as an array, read by position: flag, short name, name, path, runner.
// The second row is well formed up to its last element, so only the runner is refused. Both
// answers are bare strings without an error code.
TEST_F(ProjectCommands, ProjectFromRepositoryNeedsAWholeRecordAndSendsNothingWithoutIt) {
  const std::vector<Row> rows = {
      {"an empty object", args({{"repository", Json::object()}}), std::nullopt, false, false,
       "invalid args `repository` for command `get_project_from_repo`: missing field "
       "`is_zentrova_project`",
       std::nullopt},
      {"a runner out of range", args({{"repository", Json::array({true, "s", "n", "/p", 3})}}),
       std::nullopt, false, false,
       "invalid args `repository` for command `get_project_from_repo`: invalid value: 3, "
       "expected one of: 0, 1, 2",
       std::nullopt},
  };
  test::LogCapture log;
  run("get_project_from_repo", rows);
  // The arguments are refused before the command gets to log its opening line.
  EXPECT_TRUE(log.lines_of("varnu_lib::project").empty());
}

// Covers an offset, fractions of one and nine digits, a date without a fraction, and an unknown
// key to be dropped.
constexpr std::string_view kDeployments =
    R"([{"id":9,"project_id":-3,"commit_hash":"c0ffee","status":2,)"
    R"("created_at":"2024-05-02T10:20:30+02:00","updated_at":"2024-05-02T10:20:30.5Z"},)"
    R"({"id":8,"project_id":-3,"commit_hash":"beef","status":1,"extra":null,)"
    R"("created_at":"2024-05-01T10:20:30Z","updated_at":"2024-05-01T10:20:30.123456789Z"}])";
// Deployment dates use another form than project dates: a blank for the `T` and no zone mark,
// already shifted to UTC. 10:20:30+02:00 becomes 08:20:30, the fraction .5 is padded to .500, and
// nine digits are kept.
constexpr std::string_view kPageDeployments =
    R"([{"id":9,"project_id":-3,"commit_hash":"c0ffee","status":2,)"
    R"("created_at":"2024-05-02 08:20:30","updated_at":"2024-05-02 10:20:30.500"},)"
    R"({"id":8,"project_id":-3,"commit_hash":"beef","status":1,)"
    R"("created_at":"2024-05-01 10:20:30","updated_at":"2024-05-01 10:20:30.123456789"}])";

TEST_F(ProjectCommands, Deployments) {
  const std::string path = "/v1/projects/-3/deployment";
  // Takes a Json rather than an int so that rows can pass a string or a float.
  const auto project = [](Json id) { return args({{"projectId", std::move(id)}}); };
  const auto refused = [](std::string_view reason) {
    return Json("invalid args `projectId` for command `get_deployments`: " + std::string(reason));
  };
  // 2147483648 is one more than the largest i32. A float is refused even when it is whole, and 1e1
  // parses as the float 10.0. A missing key is noticed only at the end of its object, so column 90
  // is the closing brace, while column 53 is the refused status digit itself.
  const std::vector<Row> rows = {
      {"none yet", project(-3), {{path, json_answer(200, "[]")}}, false, true, Json::array(), path},
      {"the platform's order, dates in the page's form",
       project(-3),
       {{path, json_answer(201, std::string(kDeployments))}},
       false,
       true,
       Json::parse(kPageDeployments),
       path},
      {"a status the reader refuses",
       project(-3),
       {{path, json_answer(200, R"([{"id":1,"project_id":-3,"commit_hash":"c","status":3}])")}},
       false,
       false,
       error_json(1, "invalid value: 3, expected one of: 0, 1, 2 at line 1 column 53"),
       path},
      {"a missing key",
       project(-3),
       {{path, json_answer(200, R"([{"id":1,"project_id":-3,"commit_hash":"c","status":0,)"
                                R"("created_at":"2024-05-01T10:20:30Z"}])")}},
       false,
       false,
       error_json(1, "missing field `updated_at` at line 1 column 90"),
       path},
      {"404 passes through",
       project(-3),
       {{path, json_answer(404, R"({"error_code":2000,"message":"Project not found."})")}},
       false,
       false,
       error_json(2000, "Project not found."),
       path},
      {"a token with a line feed", args({{"projectId", -3}, {"accessToken", "a\r\nb"}}),
       std::nullopt, false, false, error_json(2, kNetworkError), std::nullopt},
      {"offline", project(-3), std::nullopt, true, false, error_json(2, kNoInternet), std::nullopt},
      {"past 32 bits", project(2147483648LL), std::nullopt, false, false,
       refused("invalid value: integer `2147483648`, expected i32"), std::nullopt},
      {"a text", project("5"), std::nullopt, false, false,
       refused(R"(invalid type: string "5", expected i32)"), std::nullopt},
      {"a whole float", project(12.0), std::nullopt, false, false,
       refused("invalid type: floating point `12.0`, expected i32"), std::nullopt},
      {"an exponent", project(Json::parse("1e1")), std::nullopt, false, false,
       refused("invalid type: floating point `10.0`, expected i32"), std::nullopt},
  };
  test::LogCapture log;
  run("get_deployments", rows);
  const auto lines = log.lines_of("varnu_lib::project::command_get_deployments");
  // Of the eleven rows, the last four have a `projectId` that is refused before anything is
  // logged. The line feed and offline rows still count, because they fail after the command has
  // started.
  EXPECT_EQ(lines.size(), 7u) << "one line for each call the bridge let through";
  EXPECT_EQ(lines.front(),
            "[varnu_lib::project::command_get_deployments][DEBUG] Getting project deployments: -3");
}

}  // namespace
}  // namespace varnu::project
