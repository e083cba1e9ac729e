#pragma once
// The runtime a project is built and deployed on, and how a folder on disk is recognised as one.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>

#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/json_reader.hpp"

namespace zentrova::model {

enum class Runner : std::uint8_t { NodeJs = 0, Ruby = 1, Swift = 2 };

// "NodeJs", "Ruby" or "Swift": the display and the debug form alike.
std::string_view runner_name(Runner runner);

// The runner whose name is exactly the text (letter case included), if any.
std::optional<Runner> runner_from_name(std::string_view name);

// In JSON a runner is its number; there is no form by name.
constexpr int runner_number(Runner runner) {
  return static_cast<int>(runner);
}

// Reads a runner from a JSON value: an integer from 0 to 255 first, then one of 0, 1, 2.
std::expected<Runner, json::Error> read_runner(const json::Value& value);

// Reads a runner from a JSON value (a command argument or a record field): an integer from 0 to
// 255 first, then one of 0, 1, 2. The error is the reader's description without a position.
std::expected<Runner, std::string> runner_from_json(const nlohmann::json& value);

// Which runner the folder holds, judged by the names of its direct entries; UnsupportedRunner
// (2001) when it holds no mark. Reads the folder, writes nothing, logs nothing of its own.
std::expected<Runner, ErrorResponse> detect_runner(const std::filesystem::path& folder);

}  // namespace zentrova::model

template <>
struct fmt::formatter<zentrova::model::Runner> : fmt::formatter<std::string_view> {
  auto format(zentrova::model::Runner runner, format_context& context) const {
    return fmt::formatter<std::string_view>::format(zentrova::model::runner_name(runner), context);
  }
};
