/*
 * Checks the project and deployment calls against a fake platform on the Dev address. The first
 * two tests script the answer to a deployment update, to pin the exact request sent and how
 * answers and failures are turned into records and errors. The last one uses no scripts: it fills
 * the fake with an account and projects, then lists, creates and updates through it, so each call
 * depends on what the earlier ones stored. The session and the log capture are built anew for each
 * test.
 */
#include "zentrova/networking/project.hpp"

#include <gtest/gtest.h>

#include "zentrova/test/log_capture.hpp"
#include "zentrova/test/platform_session.hpp"
#include "zentrova/test/printers.hpp"
#include "zentrova/test/record_json.hpp"

namespace zentrova::networking {
namespace {

using model::DeploymentParams;
using model::DeploymentStatus;
using model::ErrorCode;
using model::ErrorResponse;
using network::Environment;

// The two times differ in form on purpose of the reader: 10:00:00+02:00 is read back as 08:00:00
// in UTC, and the fraction .5 as .500.
constexpr std::string_view kDeployment =
    R"({"id":345,"project_id":12,"commit_hash":"c0ffee","status":2,"created_at":"2024-03-01T10:00:00+02:00",)"
    R"("updated_at":"2024-03-01T10:00:00.5Z"})";

class ProjectRequestsTest : public ::testing::Test {
 protected:
  test::PlatformSession session_;
  test::LogCapture log_;
};

TEST_F(ProjectRequestsTest, DeploymentUpdateSendsItsBodyAndHeadersInOrder) {
  struct Case {
    std::int32_t project_id;
    std::int32_t deployment_id;
    DeploymentStatus status;
    std::string path;
    std::string body;
  };
  // The status travels as a number, Done as 2 and Failed as 1, and a negative project id goes into
  // the path unchanged.
  const Case cases[] = {
      {12, 345, DeploymentStatus::Done, "/v1/projects/12/deployment/345",
       R"({"commit_hash":"c0ffee","status":2})"},
      {-5, 7, DeploymentStatus::Failed, "/v1/projects/-5/deployment/7",
       R"({"commit_hash":"c0ffee","status":1})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Drops what the previous case recorded, so that the count of one below covers this case
    // alone.
    session_.platform.clear_requests();
    // The answer is the same for both cases, so the record read back has status 2 even when Failed
    // was sent.
    session_.platform.script("PUT", c.path, {201, {}, std::string(kDeployment)});
    auto updated = crud_project_deployment_update(Environment::Dev, network::default_credentials(),
                                                  "tok en=1", c.project_id, c.deployment_id,
                                                  DeploymentParams{"c0ffee", c.status});
    ASSERT_TRUE(updated.has_value()) << updated.error().message;
    EXPECT_EQ(updated->id, 345);
    // Wrapping the record in a vector selects the list overload of record_json, hence the square
    // brackets in the expected text.
    EXPECT_EQ(
        test::record_json(std::vector{*updated}),
        R"([{"id":345,"project_id":12,"commit_hash":"c0ffee","status":2,"created_at":"2024-03-01 08:00:00",)"
        R"("updated_at":"2024-03-01 10:00:00.500"}])");
    auto sent = session_.platform.platform_requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].path, c.path);
    EXPECT_EQ(sent[0].query_value("client_id"), "cli");
    EXPECT_EQ(sent[0].query_value("client_secret"), session_.platform.client_secret());
    EXPECT_EQ(sent[0].body, c.body);
    // The token stands in the header exactly as passed, space and equals sign included, with no
    // "Bearer" before it. Comparing whole vectors also pins the header order.
    EXPECT_EQ(test::own_headers(sent[0]),
              (std::vector<std::string>{"Content-Type: application/json", "Authorization: tok en=1",
                                        "User-agent: zentrova-cli"}));
  }
  EXPECT_TRUE(log_.messages(varnu::log::Level::Error).empty());
}

TEST_F(ProjectRequestsTest, DeploymentUpdateFailuresComeFromThePipeline) {
  struct Case {
    std::string_view label;
    std::optional<fake::Answer> answer;  // none: offline
    ErrorResponse expected;
  };
  std::string bad_status(kDeployment);
  // The 10 characters replaced are the length of "status":2 with its quotes. If kDeployment no
  // longer held that text, find would give npos and replace would throw. One digit replaces
  // another, so the 3 sits at column 59, the position named in the expected error.
  bad_status.replace(bad_status.find(R"("status":2)"), 10, R"("status":3)");
  const Case cases[] = {
      {"status 3",
       fake::Answer{200, {}, bad_status},
       {ErrorCode::ParseError, "invalid value: 3, expected one of: 0, 1, 2 at line 1 column 59"}},
      {"project not found",
       fake::Answer{404, {}, R"({"error_code":2000,"message":"Project not found."})"},
       {ErrorCode::ProjectNotFound, "Project not found."}},
      {"offline",
       std::nullopt,
       {ErrorCode::NetworkError,
        "No internet connection. Please check your network settings and try again."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    session_.platform.clear_requests();
    // Held outside the branch so that the override lasts through the call and ends with the
    // iteration; declared inside the else block it would be gone before the update runs.
    std::optional<varnu::test::ScopedEnv> offline;
    if (c.answer) {
      session_.platform.script("PUT", "/v1/projects/12/deployment/345", *c.answer);
    } else {
      offline.emplace("VARNU_PROBE_URL", test::kClosedProbeUrl);
    }
    auto updated =
        crud_project_deployment_update(Environment::Dev, network::default_credentials(), "tok", 12,
                                       345, DeploymentParams{"c", DeploymentStatus::Done});
    // Stops here on an unexpected success, because error() may not be called on a result that
    // holds a value.
    ASSERT_FALSE(updated.has_value());
    EXPECT_EQ(updated.error(), c.expected);
    // Offline, nothing reaches the platform; a refused or unreadable answer costs exactly one
    // request, so there is no retry.
    EXPECT_EQ(session_.platform.platform_requests().size(), c.answer ? 1u : 0u);
  }
}

TEST_F(ProjectRequestsTest, ProjectsAndDeploymentsRoundTripThroughThePlatform) {
  session_.platform.add_account("dev@example.com", "pw");
  std::string token = session_.platform.sign_in("dev@example.com");
  // The runner is passed as a number, and 1 reads back as Runner::Ruby below. The returned id is
  // what the later calls use to address this project.
  std::int32_t site = session_.platform.add_project("dev@example.com", "site", 1, "git/site");
  session_.platform.add_project("dev@example.com", "api", 2, std::nullopt, "the API");
  auto credentials = network::default_credentials();

  auto projects = crud_project_list(Environment::Dev, credentials, token);
  ASSERT_TRUE(projects.has_value()) << projects.error().message;
  ASSERT_EQ(projects->size(), 2u);
  EXPECT_EQ((*projects)[0].name, "site");
  EXPECT_EQ((*projects)[0].runner, model::Runner::Ruby);
  EXPECT_EQ((*projects)[1].description, "the API");

  auto project = crud_project_get(Environment::Dev, credentials, token, site);
  ASSERT_TRUE(project.has_value());
  EXPECT_EQ(project->repository, "git/site");
  EXPECT_EQ(crud_project_get(Environment::Dev, credentials, token, 999).error(),
            (ErrorResponse{ErrorCode::ProjectNotFound, "Project not found."}));

  auto created =
      crud_project_deployment_create(Environment::Dev, credentials, token, site,
                                     DeploymentParams{"abc123", DeploymentStatus::Started});
  ASSERT_TRUE(created.has_value()) << created.error().message;
  EXPECT_EQ(created->status, DeploymentStatus::Started);
  auto done =
      crud_project_deployment_update(Environment::Dev, credentials, token, site, created->id,
                                     DeploymentParams{"abc123", DeploymentStatus::Done});
  ASSERT_TRUE(done.has_value()) << done.error().message;
  // Asks the fake for its stored status, so the update is confirmed on the platform's side and not
  // just in the answer.
  EXPECT_EQ(session_.platform.deployment_status(created->id), 2);

  auto deployments = crud_project_deployment_list(Environment::Dev, credentials, token, site);
  ASSERT_TRUE(deployments.has_value());
  // Still one deployment: the update changed the created one and did not add a second.
  ASSERT_EQ(deployments->size(), 1u);
  EXPECT_EQ((*deployments)[0].commit_hash, "abc123");

  for (const auto& sent : session_.platform.platform_requests()) {
    auto headers = test::own_headers(sent);
    // Guards the index below, since size() - 2 would wrap around for a shorter list. Counting from
    // the end skips headers such as Content-Type that only some requests carry.
    ASSERT_GE(headers.size(), 2u);
    EXPECT_EQ(headers[headers.size() - 2], "Authorization: " + token) << sent.path;
    EXPECT_EQ(headers.back(), "User-agent: zentrova-cli") << sent.path;
  }
  // Comes after the loop because its request carries "wrong" as the token and would fail the
  // header check there.
  EXPECT_EQ(crud_project_list(Environment::Dev, credentials, "wrong").error(),
            (ErrorResponse{ErrorCode::Unauthorized, "Unauthorized access."}));
}

}  // namespace
}  // namespace zentrova::networking
