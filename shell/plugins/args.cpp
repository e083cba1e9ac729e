/*
 * Looks up named arguments in a command's JSON and turns a missing or unfit one into a single
 * error text naming the key and the command. The json_read converters know only the value, so they
 * return a bare reason, and failure adds the rest around it.
 */
#include "varnu/shell/args.hpp"

#include <fmt/format.h>

#include "varnu/shell/json_read.hpp"

namespace varnu::shell::args {

// Arguments that are not an object read as having no keys. A key holding null is found, so nullptr
// means absent only; the pointer leads into args_ and must not outlive it.
const Json* Reader::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto found = args_.find(key);
  return found == args_.end() ? nullptr : &*found;
}

std::string Reader::failure(std::string_view key, std::string_view reason) const {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, reason);
}

std::string Reader::missing(std::string_view key) const {
  return failure(key, fmt::format("command {} missing required key {}", command_, key));
}

std::expected<std::string, std::string> Reader::text(std::string_view key) const {
  return required<std::string>(key, json_read::string);
}

std::expected<std::optional<std::string>, std::string> Reader::optional_text(
    std::string_view key) const {
  auto result = json_read::optional_string(find(key));
  if (!result) return std::unexpected(failure(key, result.error()));
  return result;
}

std::expected<std::int32_t, std::string> Reader::int32(std::string_view key) const {
  return required<std::int32_t>(key, json_read::int32);
}

std::expected<std::uint32_t, std::string> Reader::uint32(std::string_view key) const {
  return required<std::uint32_t>(key, json_read::uint32);
}

// Hands back a copy, whatever its type; even an explicit null succeeds.
std::expected<Json, std::string> Reader::json(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) return std::unexpected(missing(key));
  return *value;
}

}  // namespace varnu::shell::args
