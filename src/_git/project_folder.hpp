#pragma once
// A platform project's working copy is the workspace folder named after the project. The name
// comes from the platform, so it is checked before anything on the disk is touched, and one clone
// or deployment at a time works in a project's folder.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "zentrova/model/error_codes.hpp"

namespace varnu::platform_git {

// One plain path component: not empty, no "/" or "\", no NUL or other control character, and
// not starting with "." (so never ".", "..", ".ssh" or one of the program's stores).
bool is_plain_folder_name(std::string_view name);

class ProjectFolder {
 public:
  // The folder of the project `name` directly inside `app_dir`, held until this value goes.
  // Refused (code 5, with the reason as message) when the name is not one plain folder name, or
  // while another clone or deployment of the project holds it.
  static std::expected<ProjectFolder, zentrova::model::ErrorResponse> claim(
      const std::filesystem::path& app_dir, std::string_view name);

  ProjectFolder(ProjectFolder&& other) noexcept;
  ProjectFolder& operator=(ProjectFolder&&) = delete;
  ProjectFolder(const ProjectFolder&) = delete;
  ProjectFolder& operator=(const ProjectFolder&) = delete;
  ~ProjectFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  ProjectFolder(std::filesystem::path path, std::string name);

  std::filesystem::path path_;
  std::string name_;  // empty once moved from
};

}  // namespace varnu::platform_git
