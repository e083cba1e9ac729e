/*
 * Turns a deployment request into one blocking call of `deploy_repository` on the resolved
 * workspace folder. A folder that cannot be resolved returns its own error as it is, while a
 * failed deployment is flattened into a git error that holds the display text of the platform's
 * error response.
 */
#include "src/_git/commands.hpp"
#include "src/_git/desktop_deploy.hpp"
#include "src/git/utils.hpp"

namespace varnu::platform_git {
namespace {
constexpr std::string_view kGitCommandTarget = "varnu_lib::git::command";
}

std::expected<void, CommandError> deploy_project(zentrova::network::Environment environment,
                                                 const std::string& access_token,
                                                 const zentrova::model::Project& project,
                                                 const zentrova::model::User& user) {
  auto base = git::resolve_app_data_folder(kGitCommandTarget);
  if (!base) return std::unexpected(base.error());
  auto deployed = deploy_repository(*base, environment, access_token, project, user);
  if (!deployed) {
    return std::unexpected(
        CommandError::git_error(zentrova::model::error_response_display(deployed.error())));
  }
  return {};
}

}  // namespace varnu::platform_git
