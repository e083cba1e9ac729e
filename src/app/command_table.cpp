/*
 * Holds the table of commands the page can call, each with a name, a Mode, its argument list and a
 * handler. find_command looks one up by name, and command_table gives a view of them all. The
 * argument list tells how the JSON is read; the handler gets the result as CommandArgs, fetches
 * the values by key, calls one function of a feature's namespace and wraps what it returns for the
 * page. Keys and types in the list and in the handler must match: the compiler does not check
 * this, and a mismatch throws only when the command runs.
 */
#include "src/app/command_table.hpp"

#include <algorithm>

#include "src/_git/commands.hpp"
#include "src/account/commands.hpp"
#include "src/editor/commands.hpp"
#include "src/git/commands.hpp"
#include "src/google/commands.hpp"
#include "src/project/commands.hpp"
#include "src/setting/commands.hpp"
#include "src/ssh/commands.hpp"

namespace varnu {
namespace {

// The key is part of what the page sends, so a change here changes the call of every command that
// lists this spec.
const ArgSpec kEnv{"env", arg::environment};
const ArgSpec kAccessToken = text_arg("accessToken");

// The bridge has already held `env` to one of the two names.
zentrova::network::Environment environment(const CommandArgs& args) {
  return args.text("env") == "Production" ? zentrova::network::Environment::Production
                                          : zentrova::network::Environment::Dev;
}

// The vector is built on the first call, once even when threads race for it, and is const from
// then on. Pointers and spans into it therefore stay valid while the program runs.
const std::vector<CommandSpec>& table() {
  // One entry per command, its arguments in the order they are read.
  // clang-format off
  static const std::vector<CommandSpec> commands = {
      // Workspace and editor.
      {"open_folder", Mode::Ordered, {text_arg("folderPath")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(editor::open_folder(a.text("folderPath")));
       }},
      {"get_file_content", Mode::Ordered, {text_arg("filePath")},
       [](shell::AppHandle&, const CommandArgs& a) {
         // The one handler that does not wrap its result with answer.
         return answer_file_content(editor::get_file_content(a.text("filePath")));
       }},
      {"write_file", Mode::Ordered, {text_arg("filePath"), text_arg("content")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(editor::write_file(a.text("filePath"), a.text("content")));
       }},
      {"write_file_change", Mode::Ordered,
       {text_arg("filePath"), text_arg("draft"), {"step", arg::int32}, {"from", arg::int32},
        {"to", arg::int32}, text_arg("text")},
       [](shell::AppHandle&, const CommandArgs& a) {
         // The fields are named because step, from and to share one type, as do the three texts,
         // and a swap would compile unnoticed. The names have to follow the order in which the
         // struct declares them.
         return answer(editor::write_file_change({.file_path = a.text("filePath"),
                                                  .draft = a.text("draft"),
                                                  .step = a.int32("step"),
                                                  .from = a.int32("from"),
                                                  .to = a.int32("to"),
                                                  .text = a.text("text")}));
       }},
      {"create_project", Mode::Ordered, {},
       [](shell::AppHandle&, const CommandArgs&) { return answer(editor::create_project()); }},
      {"remove_folder", Mode::Ordered, {text_arg("folderPath")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(editor::remove_folder(a.text("folderPath")));
       }},
      {"remove_file", Mode::Ordered, {text_arg("filePath")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(editor::remove_file(a.text("filePath")));
       }},
      {"git_init", Mode::Sync, {text_arg("runner")},
       [](shell::AppHandle&, const CommandArgs& a) {
         // Here the runner is a text that goes on as it came, while init_project reads a key of
         // the same name as a number. The two specs cannot be exchanged.
         return answer(git::git_init(a.text("runner")));
       }},
      // Settings.
      {"get_setting", Mode::Sync, {},
       [](shell::AppHandle& app, const CommandArgs&) {
         return answer(setting::command_get_setting(app));
       }},
      {"update_setting", Mode::Sync, {{"storedSetting", arg::stored_setting}},
       [](shell::AppHandle& app, const CommandArgs& a) {
         // The whole record was read before the handler runs, so a malformed one rejects the call
         // and never gets to command_update_setting.
         return answer(setting::command_update_setting(app, a.stored_setting("storedSetting")));
       }},
      {"is_debug", Mode::Sync, {},
       [](shell::AppHandle&, const CommandArgs&) { return answer(setting::command_is_debug()); }},
      // Git workspace.
      {"git_clone", Mode::Blocking, {text_arg("repoUrl")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(git::git_clone(a.text("repoUrl")));
       }},
      {"ssh_clone", Mode::Blocking, {text_arg("repoUrl")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(git::ssh_clone(a.text("repoUrl")));
       }},
      {"init_project", Mode::Blocking, {{"runner", arg::runner}},
       [](shell::AppHandle&, const CommandArgs& a) {
         // The cast relies on arg::runner having accepted the number: 2 becomes the Swift runner,
         // and a number it does not know never gets this far.
         const auto runner = static_cast<zentrova::model::Runner>(a.int32("runner"));
         return answer(git::init_project(runner));
       }},
      {"get_list_repositories", Mode::Async, {},
       [](shell::AppHandle&, const CommandArgs&) {
         return answer(editor::get_list_repositories());
       }},
      // Account and sign-in.
      {"login", Mode::Async, {kEnv, text_arg("username"), text_arg("password")},
       [](shell::AppHandle& app, const CommandArgs& a) {
         // The login needs the app handle to store the token; signup and the other account
         // requests, logout aside, do without it.
         return answer(account::command_login(app, environment(a), a.text("username"),
                                              a.text("password")));
       }},
      {"logout", Mode::Async, {kEnv, kAccessToken},
       [](shell::AppHandle& app, const CommandArgs& a) {
         account::command_logout(app, environment(a), a.text("accessToken"));
         // command_logout returns void, which cannot be passed to answer, so the null for the page
         // is written out.
         return answer(nullptr);
       }},
      {"signup", Mode::Async, {kEnv, text_arg("username"), text_arg("password")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(
             account::command_signup(environment(a), a.text("username"), a.text("password")));
       }},
      {"me", Mode::Async, {kEnv, kAccessToken},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(account::command_me(environment(a), a.text("accessToken")));
       }},
      {"remove_account", Mode::Async, {kEnv, kAccessToken},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(account::command_remove_account(environment(a), a.text("accessToken")));
       }},
      {"check_email_oauth", Mode::Async, {kEnv, text_arg("email")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(account::command_check_email_oauth(environment(a), a.text("email")));
       }},
      {"resend_email_verification", Mode::Async, {kEnv, text_arg("email")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(
             account::command_resend_email_verification(environment(a), a.text("email")));
       }},
      {"resend_reset_password_instruction", Mode::Async, {kEnv, text_arg("email")},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(account::command_resend_reset_password_instruction(environment(a),
                                                                          a.text("email")));
       }},
      {"reset_password", Mode::Async, {kEnv, text_arg("token"), text_arg("password")},
       [](shell::AppHandle&, const CommandArgs& a) {
         // This token is the one for the password reset, not an access token, so it has a key of
         // its own instead of kAccessToken.
         return answer(account::command_reset_password(environment(a), a.text("token"),
                                                       a.text("password")));
       }},
      // Google sign-in.
      {"get_consent_url", Mode::Async, {text_arg("redirectUri")},
       [](shell::AppHandle& app, const CommandArgs& a) {
         return answer(google::get_consent_url(app, a.text("redirectUri")));
       }},
      {"start_server", Mode::Async, {},
       [](shell::AppHandle& app, const CommandArgs&) {
         return answer(google::start_server(app));
       }},
      {"get_token", Mode::Async, {{"oauthRedirect", arg::oauth_redirect}},
       [](shell::AppHandle& app, const CommandArgs& a) {
         return answer(google::get_token(app, a.oauth_redirect("oauthRedirect")));
       }},
      {"get_profile", Mode::Async, {kAccessToken},
       [](shell::AppHandle&, const CommandArgs& a) {
         // It shares the accessToken key with the platform commands but lists no env, as
         // get_profile takes no environment.
         return answer(google::get_profile(a.text("accessToken")));
       }},
      // Platform projects, deployment and SSH keys.
      {"get_list_projects", Mode::Async, {kEnv, kAccessToken},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(project::command_get_list_projects(environment(a), a.text("accessToken")));
       }},
      {"clone_project", Mode::Blocking, {{"project", arg::project}},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(platform_git::clone_project(a.project("project")));
       }},
      {"get_project_from_repo", Mode::Async,
       {kEnv, kAccessToken, {"repository", arg::repository}},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(project::command_get_project_from_repo(
             environment(a), a.text("accessToken"), a.repository("repository")));
       }},
      {"get_deployments", Mode::Async, {kEnv, kAccessToken, {"projectId", arg::int32}},
       [](shell::AppHandle&, const CommandArgs& a) {
         return answer(project::command_get_deployments(environment(a), a.text("accessToken"),
                                                        a.int32("projectId")));
       }},
      {"is_deployable", Mode::Async, {{"repo", arg::repository}},
       [](shell::AppHandle&, const CommandArgs& a) {
         // The key is "repo" here and "repository" in get_project_from_repo, though both hold the
         // same type. Each handler must use the spelling of its own list, or the lookup throws.
         return answer(platform_git::is_deployable(a.repository("repo")));
       }},
      {"deploy_project", Mode::Blocking,
       {kEnv, kAccessToken, {"project", arg::project}, {"user", arg::user}},
       [](shell::AppHandle&, const CommandArgs& a) {
         // The list's order decides which error the page sees: with both project and user
         // malformed, the message names project, and user is not read at all.
         return answer(platform_git::deploy_project(environment(a), a.text("accessToken"),
                                                    a.project("project"), a.user("user")));
       }},
      {"generate_ssh_key", Mode::Async, {optional_text_arg("id")},
       [](shell::AppHandle&, const CommandArgs& a) {
         // The table's only optional argument; an empty optional is passed on as it is, and what
         // it means is left to command_generate_ssh_key.
         return answer(ssh::command_generate_ssh_key(a.optional_text("id")));
       }},
  };
  // clang-format on
  return commands;
}

}  // namespace

std::span<const CommandSpec> command_table() {
  return table();
}

// Names are compared exactly, case included, so "Login" does not find "login". An unknown name
// gives null, which the caller has to check before using the result.
const CommandSpec* find_command(std::string_view name) {
  const auto& commands = table();
  // The search runs from the top, so if a name were listed twice the later entry would never be
  // found.
  auto found = std::find_if(commands.begin(), commands.end(),
                            [&](const CommandSpec& spec) { return spec.name == name; });
  // Points into the table itself and not to a copy; the caller must not delete it.
  return found == commands.end() ? nullptr : &*found;
}

}  // namespace varnu
