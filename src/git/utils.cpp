#include "src/git/utils.hpp"

#include <cstdint>
#include <system_error>

#include "src/git/uuid.hpp"
#include "src/lib/uuid.hpp"
#include "src/manifest/settings.hpp"
#include "varnu/log/log.hpp"
#include "varnu/shell/paths.hpp"
#include "varnu/text/utf8.hpp"

namespace varnu::git {

std::expected<std::filesystem::path, CommandError> resolve_app_data_folder(
    std::string_view log_target) {
  auto dir = shell::paths::app_data_dir(manifest::kIdentifier);
  if (!dir) {
    log::debug(log_target, "Failed to get app_data_dir");
    return std::unexpected(CommandError::failed_to_get_app_data_dir());
  }
  return *dir;
}

std::expected<std::filesystem::path, CommandError> get_app_data_dir() {
  return resolve_app_data_folder(kUtilsTarget);
}

std::string new_folder_name() {
  return new_uuid_v4();
}

std::expected<std::filesystem::path, CommandError> create_project_folder(
    zentrova::model::Runner label) {
  log::debug(kUtilsTarget, "Create project: {}", label);
  auto app_dir = resolve_app_data_folder(kUtilsTarget);
  if (!app_dir) return std::unexpected(app_dir.error());
  auto folder = *app_dir / new_folder_name();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    const std::string text = "Failed to create directory: " + ec.message();
    log::debug(kUtilsTarget, "{}", text);
    return std::unexpected(CommandError::failed_to_create_directory(text));
  }
  log::debug(kUtilsTarget, "Directory created at {}", display_path(folder));
  return folder;
}

std::string short_name_from_id(std::string_view name) {
  const auto parsed = parse_uuid(name);
  const UuidBytes bytes = parsed ? *parsed : parse_uuid(new_uuid_v4()).value_or(UuidBytes{});
  const std::uint32_t field = static_cast<std::uint32_t>(bytes[0]) << 24 |
                              static_cast<std::uint32_t>(bytes[1]) << 16 |
                              static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
  return std::to_string(field);
}

std::string display_path(const std::filesystem::path& path) {
  return text::utf8_lossy(path.native());
}

}  // namespace varnu::git
