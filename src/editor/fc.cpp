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

#include <fmt/format.h>

#include "src/editor/dir_entry.hpp"
#include "varnu/log/escape.hpp"
#include "varnu/shell/read_all.hpp"
#include "varnu/text/utf8.hpp"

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

}  // namespace

std::expected<std::string, std::string> list_folder(std::string_view folder_path,
                                                    shell::Descriptor folder) {
  // A folder's name may hold anything but '/' and NUL, terminal controls included: the line shows
  // them escaped, as the log does, so a name can neither drive the terminal nor start a line.
  std::string line = "new path ";
  log::append_escaped(line, folder_path);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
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
    const std::string_view name = text::is_valid_utf8(raw) ? raw : "ERROR";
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
  if (!content || !text::is_valid_utf8(*content)) return std::nullopt;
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
  // A folder command takes a folder, or a link in its place; a file stays.
  if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) return;
  (void)shell::files::remove_tree(entry.folder.get(), entry.name);
}

}  // namespace varnu::editor::fc
