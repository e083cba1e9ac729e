/*
 * Reads projects and deployments from JSON and writes them back, with a debug text for projects.
 * The read functions map one parsed value through a table of fields, and the from_json functions
 * put json::read_text in front of them, for a single record or a list. Writing fixes the key order
 * by the order of the assignments.
 */
#include "zentrova/model/project.hpp"

#include <fmt/format.h>

#include "zentrova/model/debug_text.hpp"

namespace zentrova::model {
std::expected<DeploymentStatus, json::Error> read_deployment_status(const json::Value& value) {
  // The 3 is the number of statuses and has to grow with the enum.
  return json::read_u8_enum<DeploymentStatus, 3>(value);
}

std::expected<Project, json::Error> read_project(const json::Value& value) {
  static constexpr std::array fields{
      json::required<&Project::id, json::read_i32>("id"),
      json::required<&Project::name, json::read_string>("name"),
      json::required<&Project::runner, read_runner>("runner"),
      json::optional<&Project::repository, json::read_string>("repository"),
      json::optional<&Project::description, json::read_string>("description"),
      json::required<&Project::created_at, read_rfc3339>("created_at"),
      json::required<&Project::updated_at, read_rfc3339>("updated_at"),
  };
  return json::read_record(value, "Project", fields);
}

// Timestamps take another path than in Project: read_offset_date_time here and
// format_blank_separated on output, where projects use the RFC 3339 functions both ways. Keep each
// pair together when changing one side.
std::expected<Deployment, json::Error> read_deployment(const json::Value& value) {
  static constexpr std::array fields{
      json::required<&Deployment::id, json::read_i32>("id"),
      json::required<&Deployment::project_id, json::read_i32>("project_id"),
      json::required<&Deployment::commit_hash, json::read_string>("commit_hash"),
      json::required<&Deployment::status, read_deployment_status>("status"),
      json::required<&Deployment::created_at, read_offset_date_time>("created_at"),
      json::required<&Deployment::updated_at, read_offset_date_time>("updated_at"),
  };
  return json::read_record(value, "Deployment", fields);
}

std::expected<Project, json::Error> project_from_json(std::string_view text) {
  return json::read_text(text, read_project);
}

std::expected<std::vector<Project>, json::Error> projects_from_json(std::string_view text) {
  // read_text calls its reader with the value alone, so the lambda supplies the element reader
  // that read_list needs as well.
  return json::read_text(
      text, [](const json::Value& value) { return json::read_list(value, read_project); });
}

std::expected<Deployment, json::Error> deployment_from_json(std::string_view text) {
  return json::read_text(text, read_deployment);
}

std::expected<std::vector<Deployment>, json::Error> deployments_from_json(std::string_view text) {
  return json::read_text(
      text, [](const json::Value& value) { return json::read_list(value, read_deployment); });
}

nlohmann::ordered_json to_ordered_json(const Project& project) {
  nlohmann::ordered_json object;
  object["id"] = project.id;
  object["name"] = project.name;
  // JSON carries the runner as a number, while project_debug shows its name.
  object["runner"] = runner_number(project.runner);
  // An empty optional still gets its key, so the object has the same seven keys for every project.
  object["repository"] = or_null(project.repository);
  object["description"] = or_null(project.description);
  object["created_at"] = format_rfc3339(project.created_at);
  object["updated_at"] = format_rfc3339(project.updated_at);
  return object;
}

nlohmann::ordered_json to_ordered_json(const Deployment& deployment) {
  nlohmann::ordered_json object;
  object["id"] = deployment.id;
  object["project_id"] = deployment.project_id;
  object["commit_hash"] = deployment.commit_hash;
  // Written as a number, not a name, since the status is read from a number too.
  object["status"] = static_cast<int>(deployment.status);
  object["created_at"] = format_blank_separated(deployment.created_at);
  object["updated_at"] = format_blank_separated(deployment.updated_at);
  return object;
}

// Uses the same keys and number form for the status as the Deployment object, but carries no id,
// project or timestamps.
nlohmann::ordered_json to_ordered_json(const DeploymentParams& params) {
  nlohmann::ordered_json object;
  object["commit_hash"] = params.commit_hash;
  object["status"] = static_cast<int>(params.status);
  return object;
}

std::string project_debug(const Project& project) {
  // Doubled braces are fmt's way to print a single one. The seven placeholders are filled by
  // position, so a new field needs its argument at the same place in the list.
  return fmt::format(
      "Project {{ id: {}, name: {}, runner: {}, repository: {}, description: {}, created_at: {}, "
      "updated_at: {} }}",
      project.id, quoted_debug(project.name), runner_name(project.runner),
      optional_debug(project.repository), optional_debug(project.description),
      format_rfc3339(project.created_at), format_rfc3339(project.updated_at));
}

}  // namespace zentrova::model
