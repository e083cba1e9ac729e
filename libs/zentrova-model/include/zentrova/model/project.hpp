#pragma once
// The platform's projects and their deployments, and the body with which a deployment is
// recorded and its outcome reported.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zentrova/model/date_time.hpp"
#include "zentrova/model/json_reader.hpp"
#include "zentrova/model/json_writer.hpp"
#include "zentrova/model/runner.hpp"

namespace zentrova::model {

struct Project {
  std::int32_t id = 0;
  std::string name;
  Runner runner = Runner::NodeJs;
  std::optional<std::string> repository;
  std::optional<std::string> description;
  DateTime created_at;
  DateTime updated_at;
  friend bool operator==(const Project&, const Project&) = default;
};

enum class DeploymentStatus : std::uint8_t { Started = 0, Failed = 1, Done = 2 };

struct Deployment {
  std::int32_t id = 0;
  std::int32_t project_id = 0;
  std::string commit_hash;
  DeploymentStatus status = DeploymentStatus::Started;
  DateTime created_at;
  DateTime updated_at;
  friend bool operator==(const Deployment&, const Deployment&) = default;
};

struct DeploymentParams {
  std::string commit_hash;
  DeploymentStatus status = DeploymentStatus::Started;
};

// A status is read like a runner: an integer from 0 to 255, then one of 0, 1, 2.
std::expected<DeploymentStatus, json::Error> read_deployment_status(const json::Value& value);

std::expected<Project, json::Error> read_project(const json::Value& value);
std::expected<Deployment, json::Error> read_deployment(const json::Value& value);

std::expected<Project, json::Error> project_from_json(std::string_view text);
std::expected<std::vector<Project>, json::Error> projects_from_json(std::string_view text);
std::expected<Deployment, json::Error> deployment_from_json(std::string_view text);
std::expected<std::vector<Deployment>, json::Error> deployments_from_json(std::string_view text);

// A project for the page: seven keys in declaration order, the runner as its number, date-times
// in RFC 3339 UTC; what it writes reads back into an equal record.
nlohmann::ordered_json to_ordered_json(const Project& project);

// Deployments for the page: date-times as date, blank and time in UTC without a zone.
nlohmann::ordered_json to_ordered_json(const Deployment& deployment);

// {"commit_hash":"...","status":N}
nlohmann::ordered_json to_ordered_json(const DeploymentParams& params);

// Project { id: 1, name: "x", runner: Ruby, repository: Some("r"), description: None,
// created_at: 2024-03-01T08:00:00.500Z, updated_at: ... }
std::string project_debug(const Project& project);

}  // namespace zentrova::model
