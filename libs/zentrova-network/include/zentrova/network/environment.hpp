#pragma once
// Which platform a command talks to and how the program identifies itself there.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zentrova::network {

// The page sends the name ("Dev" or "Production"); the numbers never travel.
enum class Environment : std::uint8_t { Dev = 0, Production = 1 };

// "http" for Dev (plain HTTP on the loopback host), "https" for Production.
std::string_view api_protocol(Environment environment);
// "localhost:8088" for Dev; the production host setting for Production.
std::string api_host(Environment environment);

// Reads the `env` argument: the JSON string "Dev" or "Production"; anything else is refused with
// a text saying what was found.
std::expected<Environment, std::string> environment_from_json(const nlohmann::json& value);

// The kinds of client that identify themselves to the platform; the name is the `client_id`.
enum class ClientKind : std::uint8_t { Cli = 0, VarnuApp = 1, Web = 2 };

// "cli", "varnu-app" or "web".
std::string_view client_kind_name(ClientKind kind);

struct ClientCredentials {
  ClientKind client_kind = ClientKind::Cli;
  std::string secret;
};

// What every command passes: the kind "cli" and the client secret setting.
ClientCredentials default_credentials();

}  // namespace zentrova::network
