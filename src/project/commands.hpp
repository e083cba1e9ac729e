#pragma once
// The platform project commands of the Git and Deploy panels. Each runs as one task on the
// worker runtime, asks the platform afresh (nothing is cached) and passes the request pipeline's
// ErrorResponse on unchanged.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "src/git/repository.hpp"
#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/network/environment.hpp"

namespace varnu::project {

// The account's projects in the platform's order.
std::expected<std::vector<zentrova::model::Project>, zentrova::model::ErrorResponse>
command_get_list_projects(zentrova::network::Environment environment, std::string access_token);

// The platform's current record of the project the repository's link file names. A repository
// without a readable, valid link file (or whose path lies outside the workspace's repositories)
// answers MissingConfig without any network traffic.
std::expected<zentrova::model::Project, zentrova::model::ErrorResponse>
command_get_project_from_repo(zentrova::network::Environment environment, std::string access_token,
                              const git::Repository& repository);

// The project's deployments in the platform's order.
std::expected<std::vector<zentrova::model::Deployment>, zentrova::model::ErrorResponse>
command_get_deployments(zentrova::network::Environment environment, std::string access_token,
                        std::int32_t project_id);

}  // namespace varnu::project
