/*
 * Declares the calls in two layers: the `*_request` functions only build a `network::Request` and
 * send nothing, while each `crud_*` function builds the matching request, passes it on and returns
 * either the parsed model or a `model::ErrorResponse`. Building is kept apart so that a request's
 * method, URL, headers and body can be examined without any network traffic. Nothing here keeps
 * state between calls, so environment, credentials and token are passed in every time.
 */
#pragma once
// The platform's project and deployment requests. Every one carries the access token exactly as
// the page passed it and "User-agent: zentrova-cli", and goes through the generic pipeline.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/network/environment.hpp"
#include "zentrova/network/http.hpp"

namespace zentrova::networking {

// The deployment body on the request, with Content-Type "application/json" when it has none yet.
network::Request deployment_params_to_json(network::Request request,
                                           const model::DeploymentParams& params);

// The credentials go into building the URL and the token into a header, so the two are not
// interchangeable.
network::Request project_list_request(network::Environment environment,
                                      const network::ClientCredentials& credentials,
                                      std::string access_token);
// The id becomes plain decimal text in the URL; its range is not checked here, so -1 would be sent
// as "-1".
network::Request project_request(network::Environment environment,
                                 const network::ClientCredentials& credentials,
                                 std::string access_token, std::int32_t project_id);
// Shares its URL with `deployment_create_request`; only the method and the body tell listing from
// creating.
network::Request deployment_list_request(network::Environment environment,
                                         const network::ClientCredentials& credentials,
                                         std::string access_token, std::int32_t project_id);
// Takes no deployment id: the new deployment is read from the answer to the POST.
network::Request deployment_create_request(network::Environment environment,
                                           const network::ClientCredentials& credentials,
                                           std::string access_token, std::int32_t project_id,
                                           const model::DeploymentParams& params);
// Both ids are `std::int32_t`, so the compiler accepts them swapped; the project comes first, then
// the deployment.
network::Request deployment_update_request(network::Environment environment,
                                           const network::ClientCredentials& credentials,
                                           std::string access_token, std::int32_t project_id,
                                           std::int32_t deployment_id,
                                           const model::DeploymentParams& params);

// GET v1/projects.
std::expected<std::vector<model::Project>, model::ErrorResponse> crud_project_list(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token);
// GET v1/projects/{id}.
std::expected<model::Project, model::ErrorResponse> crud_project_get(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token, std::int32_t project_id);
// GET v1/projects/{id}/deployment.
std::expected<std::vector<model::Deployment>, model::ErrorResponse> crud_project_deployment_list(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token, std::int32_t project_id);
// POST v1/projects/{id}/deployment.
std::expected<model::Deployment, model::ErrorResponse> crud_project_deployment_create(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token, std::int32_t project_id, const model::DeploymentParams& params);
// PUT v1/projects/{id}/deployment/{deployment id}: reports a deployment's outcome. Never retried.
std::expected<model::Deployment, model::ErrorResponse> crud_project_deployment_update(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token, std::int32_t project_id, std::int32_t deployment_id,
    const model::DeploymentParams& params);

}  // namespace zentrova::networking
