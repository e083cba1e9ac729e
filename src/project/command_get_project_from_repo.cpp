#include <variant>

#include "src/editor/workspace_path.hpp"
#include "src/project/commands.hpp"
#include "src/project/project_config.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/project.hpp"

namespace varnu::project {
namespace {

constexpr std::string_view kTarget = "varnu_lib::project::command_get_project_from_repo";

// The link file of the repository the page names. The path comes from the page, so it is held to
// the workspace's repositories like every editor path, the file itself and any link on the way
// included; a path outside reads as a repository without a link file.
std::expected<Config, ConfigReadError> read_link_file(const git::Repository& repository) {
  auto file = editor::confine_file(config_path(repository.path));
  if (!file) return std::unexpected(FailedToReadConfig{});
  return read_config_file(*file);
}

}  // namespace

std::expected<zentrova::model::Project, zentrova::model::ErrorResponse>
command_get_project_from_repo(zentrova::network::Environment environment, std::string access_token,
                              const git::Repository& repository) {
  log::debug(kTarget, "Getting project from: {}", git::debug_text(repository));
  auto config = read_link_file(repository);
  if (!config) {
    if (const auto* parse = std::get_if<FailedToParseConfig>(&config.error())) {
      log::error(kTarget, "Error: {}", parse->diagnostic.debug());
    }
    return std::unexpected(
        zentrova::model::make_error_response(zentrova::model::ErrorCode::MissingConfig));
  }
  return zentrova::networking::crud_project_get(environment,
                                                zentrova::network::default_credentials(),
                                                std::move(access_token), config->project.id);
}

}  // namespace varnu::project
