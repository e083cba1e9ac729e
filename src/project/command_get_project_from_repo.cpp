/*
 * Finds out which project a repository belongs to from its link file, then asks the platform for
 * that project's record; if the file cannot be used, it returns before any request.
 */
#include <variant>

#include "src/project/commands.hpp"
#include "src/project/project_config.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/project.hpp"

namespace varnu::project {
namespace {

constexpr std::string_view kTarget = "varnu_lib::project::command_get_project_from_repo";

}  // namespace

std::expected<zentrova::model::Project, zentrova::model::ErrorResponse>
command_get_project_from_repo(zentrova::network::Environment environment, std::string access_token,
                              const git::Repository& repository) {
  log::debug(kTarget, "Getting project from: {}", git::debug_text(repository));
  auto config = read_project_config(repository.path);
  if (!config) {
    // Only a parse failure carries a diagnostic to log. An unreadable file gives a null pointer
    // here and gets the same answer without an error line.
    if (const auto* parse = std::get_if<FailedToParseConfig>(&config.error())) {
      log::error(kTarget, "Error: {}", parse->diagnostic.debug());
    }
    return std::unexpected(
        zentrova::model::make_error_response(zentrova::model::ErrorCode::MissingConfig));
  }
  // Only the id is taken from the file; the returned record comes from the platform.
  return zentrova::networking::crud_project_get(environment,
                                                zentrova::network::default_credentials(),
                                                std::move(access_token), config->project.id);
}

}  // namespace varnu::project
