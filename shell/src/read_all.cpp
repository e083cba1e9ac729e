/*
 * Reads a regular file from the descriptor's current offset to its end and reports failure as an
 * errno value. The size from fstat only sizes the first buffer; the end is where read returns 0,
 * so a file that grows or shrinks meanwhile is still handled.
 */
#include "varnu/shell/read_all.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>

namespace varnu::shell {
namespace {

constexpr std::size_t kChunk = 65536;

std::uintmax_t memory_size() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  // An unknown memory size means no limit.
  if (pages <= 0 || page_size <= 0) return std::numeric_limits<std::uintmax_t>::max();
  return static_cast<std::uintmax_t>(pages) * static_cast<std::uintmax_t>(page_size);
}

}  // namespace

std::expected<std::string, int> read_all(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(errno);
  if (!S_ISREG(st.st_mode)) return std::unexpected(EINVAL);
  const std::uintmax_t limit = memory_size();
  if (static_cast<std::uintmax_t>(st.st_size) > limit) return std::unexpected(EFBIG);
  try {
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t filled = 0;
    while (true) {
      // A full buffer must grow first, because a read of zero bytes returns 0 and would pass for
      // the end. A 10-byte file grows to 65546 here, reads 0 and is cut back to 10.
      if (filled == bytes.size()) {
        if (bytes.size() + kChunk > limit) return std::unexpected(EFBIG);
        bytes.resize(bytes.size() + kChunk);
      }
      const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
      if (got < 0) {
        if (errno == EINTR) continue;
        return std::unexpected(errno);
      }
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::unexpected(ENOMEM);
  }
}

}  // namespace varnu::shell
