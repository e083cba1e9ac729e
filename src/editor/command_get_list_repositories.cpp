/*
 * Walks the app data folder once and builds a record for each sub-folder that passes the filters:
 * a real directory, a UTF-8 name and a detected runner. An unavailable folder gives an empty list.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "src/editor/commands.hpp"
#include "src/editor/dir_entry.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"
#include "varnu/text/utf8.hpp"

namespace varnu::editor {
namespace {

constexpr std::string_view kTarget = "varnu_lib::editor::command_get_list_repositories";

// stat follows links, so a `.zrv` link to a folder counts too, unlike the workspace entries
// themselves.
bool holds_zrv_folder(const std::filesystem::path& folder) {
  struct stat st {};
  return ::stat((folder / ".zrv").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<git::Repository> get_list_repositories() {
  log::debug(kTarget, "Get list repositories.");
  auto app_dir = git::resolve_app_data_folder(kTarget);
  if (!app_dir) return {};
  DIR* dir = ::opendir(app_dir->c_str());
  if (dir == nullptr) {
    log::error(kTarget, "Cannot read dir.");
    return {};
  }
  std::vector<git::Repository> repositories;
  // An entry that cannot be read is skipped; the rest of the workspace is still listed.
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // dirfd only borrows the descriptor; closedir after the loop releases it, so skipped entries
    // must use continue, not return.
    if (name == "." || name == ".." || !is_real_directory(::dirfd(dir), *entry)) continue;
    if (!text::is_valid_utf8(name)) continue;
    const auto path = *app_dir / name;
    auto runner = zentrova::model::detect_runner(path);
    if (!runner) continue;
    const bool is_zentrova_project = holds_zrv_folder(path);
    // A folder holding `.zrv` shows its whole name; another shows the short name taken from its
    // id. The full folder name is kept in both cases.
    repositories.push_back({is_zentrova_project,
                            is_zentrova_project ? std::string(name) : git::short_name_from_id(name),
                            std::string(name), git::display_path(path), *runner});
  }
  ::closedir(dir);
  return repositories;
}

}  // namespace varnu::editor
