/*
 * Maps an environment to the scheme and host of its platform URLs, parses one from JSON, and pairs
 * the default client kind with the secret from the settings.
 */
#include "zentrova/network/environment.hpp"

#include <nlohmann/json.hpp>

#include "zentrova/model/json_reader.hpp"
#include "zentrova/network/settings.hpp"

namespace zentrova::network {

std::string_view api_protocol(Environment environment) {
  return environment == Environment::Dev ? "http" : "https";
}

std::string api_host(Environment environment) {
  // The host setting is read only for Production, so Dev works without it.
  return environment == Environment::Dev ? std::string("localhost:8088") : production_host();
}

std::expected<Environment, std::string> environment_from_json(const nlohmann::json& value) {
  // Must come first: get_ref below throws on a value that is not a string.
  if (!value.is_string()) {
    auto found = model::json::unexpected_text(model::json::Value::from_nlohmann(value));
    return std::unexpected("invalid type: " + found + ", expected enum Environment");
  }
  const auto& name = value.get_ref<const std::string&>();
  // Names match exactly, so "dev" is refused as an unknown variant.
  if (name == "Dev") return Environment::Dev;
  if (name == "Production") return Environment::Production;
  return std::unexpected("unknown variant `" + name + "`, expected `Dev` or `Production`");
}

std::string_view client_kind_name(ClientKind kind) {
  switch (kind) {
    case ClientKind::Cli:
      return "cli";
    case ClientKind::VarnuApp:
      return "varnu-app";
    case ClientKind::Web:
      return "web";
  }
  // Reached only by a value cast from outside the enumerators, such as 3.
  return "cli";
}

ClientCredentials default_credentials() {
  return ClientCredentials{ClientKind::Cli, platform_client_secret()};
}

}  // namespace zentrova::network
