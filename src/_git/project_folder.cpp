/*
 * Hands out exclusive use of a project's folder within this process. `ProjectFolder::claim` checks
 * the name, enters it in a shared set and returns an object whose destructor takes it out again,
 * so the claim lasts as long as the object. The folder itself is neither created nor opened here.
 */
#include "src/_git/project_folder.hpp"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "zentrova/model/debug_text.hpp"

namespace varnu::platform_git {
namespace {

using zentrova::model::ErrorCode;
using zentrova::model::ErrorResponse;

// The names of the projects whose folder a clone or deployment works in right now.
struct Claims {
  std::mutex mutex;
  std::set<std::string, std::less<>> names;
};

Claims& claims() {
  static Claims shared;
  return shared;
}

}  // namespace

bool is_plain_folder_name(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::ranges::none_of(name, [](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below 0x20,
    // refusing accented names.
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f;
  });
}

std::expected<ProjectFolder, ErrorResponse> ProjectFolder::claim(
    const std::filesystem::path& app_dir, std::string_view name) {
  if (!is_plain_folder_name(name)) {
    return std::unexpected(ErrorResponse{
        ErrorCode::Cancel,
        "The project name " + zentrova::model::quoted_debug(name) + " is not a folder name."});
  }
  Claims& shared = claims();
  const std::lock_guard lock(shared.mutex);
  // `second` is false when the name was already in the set, so test and entry are one step under
  // the lock.
  if (!shared.names.emplace(name).second) {
    return std::unexpected(ErrorResponse{
        ErrorCode::Cancel,
        "Another clone or deployment of " + zentrova::model::quoted_debug(name) + " is running."});
  }
  return ProjectFolder(app_dir / name, std::string(name));
}

ProjectFolder::ProjectFolder(std::filesystem::path path, std::string name)
    : path_(std::move(path)), name_(std::move(name)) {}

ProjectFolder::ProjectFolder(ProjectFolder&& other) noexcept
    : path_(std::move(other.path_)), name_(std::exchange(other.name_, {})) {}

ProjectFolder::~ProjectFolder() {
  // A moved-from value releases nothing. `claim` relies on this: its temporary is destroyed while
  // the mutex is still locked, and locking it again here would deadlock.
  if (name_.empty()) return;
  Claims& shared = claims();
  const std::lock_guard lock(shared.mutex);
  shared.names.erase(name_);
}

}  // namespace varnu::platform_git
