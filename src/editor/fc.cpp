#include "src/editor/fc.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "src/editor/dir_entry.hpp"
#include "src/lib/utf8.hpp"
#include "varnu/shell/read_all.hpp"

namespace varnu::editor::fc {
namespace {

// The text's JSON string content, without the quotes.
void append_json_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        } else {
          out += c;
        }
    }
  }
}

// The names in the open folder `folder`, "." and ".." left out.
std::vector<std::string> names_in(int folder) {
  std::vector<std::string> names;
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// Folders held open at once while a tree is emptied: a tree of any depth leaves the rest of the
// program its descriptors.
constexpr std::size_t kHeldLevels = 16;

// What tells a folder from any other, whatever its name at the moment.
struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

std::optional<FolderId> id_of(int folder) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return std::nullopt;
  return FolderId{st.st_dev, st.st_ino};
}

// Removes everything below the open folder `top`, deepest first. Each sub-folder is opened from
// its parent's descriptor without following a link, so a folder swapped for a link meanwhile is
// never entered. Only the folders nearest the one being emptied stay open; the way back up to a
// folder closed on the way down goes through "..", and only into that very folder: when a folder
// was moved meanwhile, the removal ends there.
void empty_folder(shell::Descriptor top) {
  struct Level {
    shell::Descriptor folder;  // closed while the level lies far above the one being emptied
    FolderId id;
    std::vector<std::string> names;  // still to remove
    std::string name;                // in the level above
  };
  std::vector<Level> levels;
  const auto enter = [&levels](shell::Descriptor folder, std::string name) {
    const auto id = id_of(folder.get());
    if (!id) return;
    auto names = names_in(folder.get());
    levels.push_back({std::move(folder), *id, std::move(names), std::move(name)});
    if (levels.size() > kHeldLevels) levels[levels.size() - 1 - kHeldLevels].folder.reset();
  };
  enter(std::move(top), {});
  while (!levels.empty()) {
    if (levels.back().names.empty()) {
      const Level done = std::move(levels.back());
      levels.pop_back();
      if (levels.empty()) break;
      Level& parent = levels.back();
      if (!parent.folder) {
        shell::Descriptor up(::openat(done.folder.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!up || id_of(up.get()) != parent.id) return;
        parent.folder = std::move(up);
      }
      ::unlinkat(parent.folder.get(), done.name.c_str(), AT_REMOVEDIR);
      continue;
    }
    Level& level = levels.back();
    std::string name = std::move(level.names.back());
    level.names.pop_back();
    // Files and links go at once; the system answers EISDIR for a folder.
    if (::unlinkat(level.folder.get(), name.c_str(), 0) == 0 || errno != EISDIR) continue;
    shell::Descriptor child(::openat(level.folder.get(), name.c_str(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (child) enter(std::move(child), std::move(name));
  }
}

}  // namespace

std::expected<std::string, std::string> list_folder(std::string_view folder_path,
                                                    shell::Descriptor folder) {
  std::printf("new path %.*s\n", static_cast<int>(folder_path.size()), folder_path.data());
  std::fflush(stdout);
  DIR* dir = ::fdopendir(folder.get());
  if (dir == nullptr) return std::unexpected(std::strerror(errno));
  folder.release();  // the enumeration owns it now
  // The folder's part of every entry's path is escaped once.
  std::string escaped_folder;
  append_json_escaped(escaped_folder, folder_path);
  std::string json = "[";
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view raw = entry->d_name;
    if (raw == "." || raw == "..") continue;
    const std::string_view name = is_valid_utf8(raw) ? raw : "ERROR";
    const std::size_t name_start = json.size() + (json.size() > 1 ? 10 : 9);
    json += json.size() > 1 ? ",{\"name\":\"" : "{\"name\":\"";
    append_json_escaped(json, name);
    const std::size_t name_end = json.size();
    json += is_real_directory(::dirfd(dir), *entry) ? R"(","kind":"directory","path":")"
                                                    : R"(","kind":"file","path":")";
    json += escaped_folder;
    json.append(json, name_start, name_end - name_start);
    json += "\"}";
  }
  const int read_error = errno;
  ::closedir(dir);
  if (read_error != 0) return std::unexpected(std::strerror(read_error));
  json += ']';
  return json;
}

std::optional<std::string> read_text_file(const shell::files::Place& file) {
  shell::Descriptor fd(::openat(file.folder.get(), file.name.c_str(),
                                O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return std::nullopt;
  auto content = shell::read_all(fd.get());
  if (!content || !is_valid_utf8(*content)) return std::nullopt;
  return std::move(*content);
}

std::string write_text_file(const shell::files::Place& file, std::string_view content) {
  const auto replaced = shell::files::replace_file(file.folder.get(), file.name, content,
                                                   shell::files::Ownership::AsBefore);
  return replaced ? "OK" : "ERROR";
}

void remove_tree(const shell::files::Place& entry) {
  struct stat st {};
  if (::fstatat(entry.folder.get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  // A link goes itself; what it points to stays.
  if (S_ISLNK(st.st_mode)) {
    ::unlinkat(entry.folder.get(), entry.name.c_str(), 0);
    return;
  }
  if (!S_ISDIR(st.st_mode)) return;
  shell::Descriptor top(::openat(entry.folder.get(), entry.name.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!top) return;
  empty_folder(std::move(top));
  ::unlinkat(entry.folder.get(), entry.name.c_str(), AT_REMOVEDIR);
}

}  // namespace varnu::editor::fc
