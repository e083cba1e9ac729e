/*
 * Converts a Repository to JSON and back, and to a debug text. Writing fills an ordered object
 * field by field; reading goes through one table of field specifications, used for both the object
 * and the array form. repository_from_json first turns the nlohmann value into the reader's own
 * value type, then relies on read_repository for the checks. A field added to the struct has to be
 * added to the table, its count, the writer and the debug text together.
 */
#include "src/git/repository.hpp"

#include <array>

#include <fmt/format.h>

#include "zentrova/model/debug_text.hpp"

namespace varnu::git {
namespace {

namespace json = zentrova::model::json;

// Also the length beyond which an array counts as too long in read_repository.
constexpr std::size_t kFields = 5;

// Built on the first call and shared by later ones.
const std::array<json::FieldSpec<Repository>, kFields>& fields() {
  static const std::array<json::FieldSpec<Repository>, kFields> specs = {
      json::required<&Repository::is_zentrova_project, json::read_bool>("is_zentrova_project"),
      json::required<&Repository::short_name, json::read_string>("short_name"),
      json::required<&Repository::name, json::read_string>("name"),
      json::required<&Repository::path, json::read_string>("path"),
      json::required<&Repository::runner, zentrova::model::read_runner>("runner"),
  };
  return specs;
}

template <typename Json>
Json repository_object(const Repository& repository) {
  // With ordered_json the keys come out in the order of these assignments, so moving a line
  // changes the output.
  Json object = Json::object();
  object["is_zentrova_project"] = repository.is_zentrova_project;
  object["short_name"] = repository.short_name;
  object["name"] = repository.name;
  object["path"] = repository.path;
  object["runner"] = zentrova::model::runner_number(repository.runner);
  return object;
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const Repository& repository) {
  out = repository_object<nlohmann::ordered_json>(repository);
}

std::string debug_text(const Repository& repository) {
  using zentrova::model::quoted_debug;
  return fmt::format(
      "Repository {{ is_zentrova_project: {}, short_name: {}, name: {}, path: {}, runner: {} }}",
      repository.is_zentrova_project, quoted_debug(repository.short_name),
      quoted_debug(repository.name), quoted_debug(repository.path), repository.runner);
}

std::expected<Repository, json::Error> read_repository(const json::Value& value) {
  if (value.kind == json::Value::Kind::Array && value.items.size() > kFields) {
    // The five values are checked first; only then does the surplus count.
    json::Value first = value;
    // The copy is cut, not the input, because the error below is built from the full value and its
    // real length. Of seven items the first five are read; a wrong type among them is reported
    // first, otherwise the text says "invalid length 7".
    first.items.resize(kFields);
    auto repository = json::read_record(first, "Repository", fields());
    if (!repository) return repository;
    return std::unexpected(json::custom_error(
        value,
        fmt::format("invalid length {}, expected fewer elements in array", value.items.size())));
  }
  return json::read_record(value, "Repository", fields());
}

std::expected<Repository, std::string> repository_from_json(const nlohmann::ordered_json& value) {
  auto repository = read_repository(json::Value::from_nlohmann(value));
  // Only the description is passed on; the rest of the reader's error is dropped here.
  if (!repository) return std::unexpected(repository.error().description);
  return std::move(*repository);
}

}  // namespace varnu::git
