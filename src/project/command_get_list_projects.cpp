#include "src/project/commands.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/project.hpp"

namespace varnu::project {
namespace {

// The listing belongs to the git feature group in the log, where the Git panel's Projects tab
// looks for it.
constexpr std::string_view kTarget = "varnu_lib::git::command_list_projects";

}  // namespace

std::expected<std::vector<zentrova::model::Project>, zentrova::model::ErrorResponse>
command_get_list_projects(zentrova::network::Environment environment, std::string access_token) {
  log::debug(kTarget, "Getting all projects.");
  return zentrova::networking::crud_project_list(
      environment, zentrova::network::default_credentials(), std::move(access_token));
}

}  // namespace varnu::project
