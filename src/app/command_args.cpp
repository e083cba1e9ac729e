/*
 * Turns the page's JSON arguments into typed values that a command's handler fetches by key.
 * read_command_args walks the command's specs, lets the reader in each one convert its value to an
 * ArgValue, and stops at the first error. The handler then asks CommandArgs for a key through the
 * accessor of the type that reader produced. The two must agree: an unlisted key throws
 * std::logic_error and a wrong type std::bad_variant_access, while bad input from the page comes
 * back as an error text.
 */
#include "src/app/command_args.hpp"

#include <stdexcept>

#include <fmt/format.h>

#include "varnu/shell/args.hpp"
#include "varnu/shell/json_read.hpp"

namespace varnu {
namespace arg {
namespace {

namespace json_read = shell::json_read;

// T alone picks the variant's alternative, so a new kind of argument needs its type added to
// ArgValue first.
template <typename T>
std::expected<ArgValue, std::string> widen(std::expected<T, std::string> value) {
  if (!value) return std::unexpected(value.error());
  return ArgValue(std::move(*value));
}

// Values handed over by the bridge carry no places, so the display is the description.
template <typename T>
std::expected<ArgValue, std::string> from_model(
    std::expected<T, zentrova::model::json::Error> read) {
  if (!read) return std::unexpected(read.error().display());
  return ArgValue(std::move(*read));
}

}  // namespace

std::expected<ArgValue, std::string> text(const shell::Json& value) {
  return widen(json_read::string(value));
}

std::expected<ArgValue, std::string> int32(const shell::Json& value) {
  return widen(json_read::int32(value));
}

// ArgValue has no alternative for runners, so the number is kept: Ruby is stored as 1, is fetched
// with int32(), and the handler casts it back.
std::expected<ArgValue, std::string> runner(const shell::Json& value) {
  auto read = zentrova::model::read_runner(zentrova::model::json::Value::from_nlohmann(value));
  if (!read) return std::unexpected(read.error().display());
  return ArgValue(static_cast<std::int32_t>(*read));
}

// The match is exact: "dev" is rejected with "unknown variant `dev`, expected `Production` or
// `Dev`". The name is stored as a text, so handlers fetch it with text().
std::expected<ArgValue, std::string> environment(const shell::Json& value) {
  if (!value.is_string())
    return std::unexpected(json_read::invalid_type(value, "enum Environment"));
  auto name = value.get<std::string>();
  if (name != "Production" && name != "Dev") {
    return std::unexpected(
        fmt::format("unknown variant `{}`, expected `Production` or `Dev`", name));
  }
  return ArgValue(std::move(name));
}

std::expected<ArgValue, std::string> stored_setting(const shell::Json& value) {
  return widen(setting::read_stored_setting(value));
}

std::expected<ArgValue, std::string> repository(const shell::Json& value) {
  return widen(git::repository_from_json(value));
}

std::expected<ArgValue, std::string> project(const shell::Json& value) {
  return from_model(
      zentrova::model::read_project(zentrova::model::json::Value::from_nlohmann(value)));
}

std::expected<ArgValue, std::string> user(const shell::Json& value) {
  return from_model(zentrova::model::read_user(zentrova::model::json::Value::from_nlohmann(value)));
}

std::expected<ArgValue, std::string> oauth_redirect(const shell::Json& value) {
  return from_model(zentrova::model::oauth_redirect_from_json(
      zentrova::model::json::Value::from_nlohmann(value)));
}

}  // namespace arg

const ArgValue& CommandArgs::at(std::string_view key) const {
  auto found = values_.find(key);
  if (found == values_.end()) {
    throw std::logic_error(fmt::format("command {} has no argument {}", command_, key));
  }
  return found->second;
}

const std::string& CommandArgs::text(std::string_view key) const {
  return std::get<std::string>(at(key));
}

// An optional text is another alternative than a text: calling text() on such a key throws even
// when it holds a value.
const std::optional<std::string>& CommandArgs::optional_text(std::string_view key) const {
  return std::get<std::optional<std::string>>(at(key));
}

std::int32_t CommandArgs::int32(std::string_view key) const {
  return std::get<std::int32_t>(at(key));
}

const setting::StoredSetting& CommandArgs::stored_setting(std::string_view key) const {
  return std::get<setting::StoredSetting>(at(key));
}

const git::Repository& CommandArgs::repository(std::string_view key) const {
  return std::get<git::Repository>(at(key));
}

const zentrova::model::Project& CommandArgs::project(std::string_view key) const {
  return std::get<zentrova::model::Project>(at(key));
}

const zentrova::model::User& CommandArgs::user(std::string_view key) const {
  return std::get<zentrova::model::User>(at(key));
}

const zentrova::model::OauthRedirect& CommandArgs::oauth_redirect(std::string_view key) const {
  return std::get<zentrova::model::OauthRedirect>(at(key));
}

std::expected<CommandArgs, std::string> read_command_args(std::string_view command,
                                                          std::span<const ArgSpec> specs,
                                                          const shell::Json& args) {
  const shell::args::Reader reader(command, args);
  CommandArgs read(command);
  for (const auto& spec : specs) {
    // No reader means an optional text. Its result is added even when it is an empty optional, so
    // optional_text() finds the key instead of throwing.
    if (spec.read == nullptr) {
      auto value = reader.optional_text(spec.key);
      if (!value) return std::unexpected(value.error());
      read.add(spec.key, std::move(*value));
      continue;
    }
    auto value = reader.required<ArgValue>(spec.key, spec.read);
    if (!value) return std::unexpected(value.error());
    read.add(spec.key, std::move(*value));
  }
  // Reached only when every spec was read, so a handler gets the full set or is not run with it.
  return read;
}

}  // namespace varnu
