#include "zentrova/model/runner.hpp"

#include <system_error>

#include <nlohmann/json.hpp>

namespace zentrova::model {
namespace {

bool entry_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) && !error;
}

// Whether one of the folder's direct entries has a name that begins with the prefix. An entry
// that cannot be read is skipped, and a folder that cannot be listed holds no such entry.
bool has_entry_with_prefix(const std::filesystem::path& folder, std::string_view prefix) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return false;
  for (auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error)) {
    if (error) return false;
    // The prefixes are ASCII, so comparing the raw bytes of the name decides the same as
    // comparing its text with invalid sequences replaced.
    if (entries->path().filename().native().starts_with(prefix)) return true;
  }
  return false;
}

bool is_node_project(const std::filesystem::path& folder) {
  if (!entry_exists(folder / "package.json")) return false;
  return has_entry_with_prefix(folder, "next.config.") ||
         has_entry_with_prefix(folder, "astro.config.");
}

}  // namespace

std::string_view runner_name(Runner runner) {
  switch (runner) {
    case Runner::NodeJs:
      return "NodeJs";
    case Runner::Ruby:
      return "Ruby";
    case Runner::Swift:
      return "Swift";
  }
  return "NodeJs";
}

std::optional<Runner> runner_from_name(std::string_view name) {
  for (Runner runner : {Runner::NodeJs, Runner::Ruby, Runner::Swift}) {
    if (runner_name(runner) == name) return runner;
  }
  return std::nullopt;
}

std::expected<Runner, std::string> runner_from_json(const nlohmann::json& value) {
  auto runner = read_runner(json::Value::from_nlohmann(value));
  if (!runner) return std::unexpected(runner.error().description);
  return *runner;
}

std::expected<Runner, json::Error> read_runner(const json::Value& value) {
  return json::read_u8_enum<Runner, 3>(value);
}

std::expected<Runner, ErrorResponse> detect_runner(const std::filesystem::path& folder) {
  if (is_node_project(folder)) return Runner::NodeJs;
  if (entry_exists(folder / "Gemfile")) return Runner::Ruby;
  if (entry_exists(folder / "Package.swift")) return Runner::Swift;
  return std::unexpected(make_error_response(ErrorCode::UnsupportedRunner));
}

}  // namespace zentrova::model
