/*
 * Requests one project's deployments with the default client credentials and the caller's token,
 * and returns the list or the error as received.
 */
#include "src/project/commands.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/project.hpp"

namespace varnu::project {
namespace {

constexpr std::string_view kTarget = "varnu_lib::project::command_get_deployments";

}  // namespace

std::expected<std::vector<zentrova::model::Deployment>, zentrova::model::ErrorResponse>
command_get_deployments(zentrova::network::Environment environment, std::string access_token,
                        std::int32_t project_id) {
  // Only the project number is logged; the access token stays out of the message.
  log::debug(kTarget, "Getting project deployments: {}", project_id);
  return zentrova::networking::crud_project_deployment_list(
      environment, zentrova::network::default_credentials(), std::move(access_token), project_id);
}

}  // namespace varnu::project
