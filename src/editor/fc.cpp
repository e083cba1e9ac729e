#include "src/editor/fc.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "src/editor/dir_entry.hpp"
#include "src/lib/utf8.hpp"
#include "src/lib/uuid.hpp"
#include "varnu/shell/write_all.hpp"

namespace varnu::editor::fc {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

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
                                                    const std::filesystem::path& folder) {
  std::printf("new path %.*s\n", static_cast<int>(folder_path.size()), folder_path.data());
  std::fflush(stdout);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::unexpected(std::strerror(errno));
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

std::optional<std::string> read_text_file(const std::filesystem::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string content;
  content.resize(static_cast<std::size_t>(st.st_size));
  std::size_t filled = 0;
  while (true) {
    if (filled == content.size()) content.resize(content.size() + 65536);
    const ssize_t got = ::read(fd.get(), content.data() + filled, content.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  if (!is_valid_utf8(content)) return std::nullopt;
  return content;
}

std::string write_text_file(const std::filesystem::path& file, std::string_view content) {
  struct stat existing {};
  const bool exists = ::lstat(file.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return "ERROR";
  if (!exists && errno != ENOENT) return "ERROR";

  const std::filesystem::path temp =
      file.parent_path() / ("." + file.filename().string() + ".varnu-" + new_uuid_v4());
  // A new file gets the mode a plain create would give it (0666 less the umask).
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) return "ERROR";
  bool ok = shell::write_all(fd.get(), content);
  if (ok && exists) {
    ok = ::fchmod(fd.get(), existing.st_mode & 07777) == 0;
    // Keeping the owner only works with the right to change it; the content matters more.
    (void)!::fchown(fd.get(), existing.st_uid, existing.st_gid);
  }
  ok = ok && ::fsync(fd.get()) == 0;
  ok = ::close(fd.release()) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return "ERROR";
  }
  return "OK";
}

}  // namespace varnu::editor::fc
