/*
 * Builds each request from a URL helper and the two shared headers, then hands it to
 * `network::request` together with the model reader for the expected answer. Reads take the short
 * path through `authorised`; the two calls with a body put the JSON on a bare request first and
 * add the headers through `authorise` afterwards. The token is moved from function to function
 * down to the header, so no step may use it again after passing it on.
 */
#include "zentrova/networking/project.hpp"

#include "zentrova/network/network.hpp"
#include "zentrova/network/url.hpp"

namespace zentrova::networking {
namespace {

using network::Method;
using network::Request;

// Authorization first, then the agent: the order the platform's clients have always sent.
Request& authorise(Request& request, std::string access_token) {
  // The text is the whole header value: no scheme such as "Bearer " is put in front, so a caller
  // whose token needs one must include it.
  request.header("Authorization", std::move(access_token));
  request.header("User-agent", "zentrova-cli");
  return request;
}

// For requests without a body. The named local is returned rather than the result of `authorise`,
// which is an lvalue reference and would make the return copy the request instead of moving it.
Request authorised(Method method, std::string url, std::string access_token) {
  Request request(method, std::move(url));
  authorise(request, std::move(access_token));
  return request;
}

}  // namespace

Request deployment_params_to_json(Request request, const model::DeploymentParams& params) {
  // The ordered JSON form fixes the sequence of the fields in the body. The request was taken by
  // value, so the caller's own object changes only if it is assigned the result.
  request.json_body(model::to_ordered_json(params));
  return request;
}

Request project_list_request(network::Environment environment,
                             const network::ClientCredentials& credentials,
                             std::string access_token) {
  return authorised(Method::Get, network::build_projects_url(environment, credentials),
                    std::move(access_token));
}

Request project_request(network::Environment environment,
                        const network::ClientCredentials& credentials, std::string access_token,
                        std::int32_t project_id) {
  // Project 7 gives the segment "7", so the path is v1/projects/7.
  return authorised(
      Method::Get, network::build_project_url(environment, credentials, std::to_string(project_id)),
      std::move(access_token));
}

Request deployment_list_request(network::Environment environment,
                                const network::ClientCredentials& credentials,
                                std::string access_token, std::int32_t project_id) {
  // Uses the plural `build_deployments_url`, which takes only the project id; the singular
  // `build_deployment_url` also needs a deployment id.
  return authorised(
      Method::Get,
      network::build_deployments_url(environment, credentials, std::to_string(project_id)),
      std::move(access_token));
}

Request deployment_create_request(network::Environment environment,
                                  const network::ClientCredentials& credentials,
                                  std::string access_token, std::int32_t project_id,
                                  const model::DeploymentParams& params) {
  // Starts from a bare `Request` instead of `authorised`, so the body is in place before
  // Authorization and User-agent are added. Switching to `authorised` would change the order in
  // which the headers are set.
  Request request = deployment_params_to_json(
      Request(Method::Post,
              network::build_deployments_url(environment, credentials, std::to_string(project_id))),
      params);
  authorise(request, std::move(access_token));
  return request;
}

Request deployment_update_request(network::Environment environment,
                                  const network::ClientCredentials& credentials,
                                  std::string access_token, std::int32_t project_id,
                                  std::int32_t deployment_id,
                                  const model::DeploymentParams& params) {
  // Same order as for creating, with PUT and both ids: project 7 and deployment 42 give
  // v1/projects/7/deployment/42.
  Request request = deployment_params_to_json(
      Request(Method::Put,
              network::build_deployment_url(environment, credentials, std::to_string(project_id),
                                            std::to_string(deployment_id))),
      params);
  authorise(request, std::move(access_token));
  return request;
}

std::expected<std::vector<model::Project>, model::ErrorResponse> crud_project_list(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token) {
  // The reader must fit the answer's shape: this one yields a vector, whereas `project_from_json`
  // yields a single project.
  return network::request(project_list_request(environment, credentials, std::move(access_token)),
                          model::projects_from_json);
}

std::expected<model::Project, model::ErrorResponse> crud_project_get(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token, std::int32_t project_id) {
  return network::request(
      project_request(environment, credentials, std::move(access_token), project_id),
      model::project_from_json);
}

std::expected<std::vector<model::Deployment>, model::ErrorResponse> crud_project_deployment_list(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token, std::int32_t project_id) {
  // The request is a temporary handed straight to the pipeline, so nothing of it, the token
  // included, is kept here after the call.
  return network::request(
      deployment_list_request(environment, credentials, std::move(access_token), project_id),
      model::deployments_from_json);
}

std::expected<model::Deployment, model::ErrorResponse> crud_project_deployment_create(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token, std::int32_t project_id, const model::DeploymentParams& params) {
  // The platform answers with one deployment, read by the singular `deployment_from_json`; a
  // caller gets the deployment from this result for later updates.
  return network::request(deployment_create_request(environment, credentials,
                                                    std::move(access_token), project_id, params),
                          model::deployment_from_json);
}

std::expected<model::Deployment, model::ErrorResponse> crud_project_deployment_update(
    network::Environment environment, const network::ClientCredentials& credentials,
    std::string access_token, std::int32_t project_id, std::int32_t deployment_id,
    const model::DeploymentParams& params) {
  // An error comes back as the `unexpected` side of the result, so callers must test it before
  // reading the deployment.
  return network::request(
      deployment_update_request(environment, credentials, std::move(access_token), project_id,
                                deployment_id, params),
      model::deployment_from_json);
}

}  // namespace zentrova::networking
