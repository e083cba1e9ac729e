#pragma once
// One repository of the workspace as the page sees it: made by the listing, sent to the page,
// and read back when the page hands it to a command.

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "zentrova/model/json_reader.hpp"
#include "zentrova/model/runner.hpp"

namespace varnu::git {

struct Repository {
  bool is_zentrova_project = false;  // the folder holds a `.zrv` folder
  std::string short_name;
  std::string name;
  std::string path;
  zentrova::model::Runner runner = zentrova::model::Runner::NodeJs;

  bool operator==(const Repository&) const = default;
};

// {"is_zentrova_project","short_name","name","path","runner"} in that order, runner as a number.
void to_json(nlohmann::ordered_json& out, const Repository& repository);

// Repository { is_zentrova_project: false, short_name: "…", name: "…", path: "…", runner: Ruby }
std::string debug_text(const Repository& repository);

// Reads an object by its five keys (others ignored) or an array of exactly the five values.
std::expected<Repository, zentrova::model::json::Error> read_repository(
    const zentrova::model::json::Value& value);
// The same for a value the command bridge hands over; the error is the reader's description.
std::expected<Repository, std::string> repository_from_json(const nlohmann::ordered_json& value);

}  // namespace varnu::git
