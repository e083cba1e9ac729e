/*
 * Makes nested folders by stepping from one directory descriptor to the next, holding one level
 * open between steps.
 */
#include "varnu/test/folder_chain.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace varnu::test {

void make_folder_chain(const std::filesystem::path& top, int depth) {
  int level = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int step = 0; step < depth && level >= 0; ++step) {
    ::mkdirat(level, "d", 0755);
    ::close(::openat(level, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    // A folder that could not be made shows here: `next` is -1, the loop stops and the function
    // throws.
    const int next = ::openat(level, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(level);
    level = next;
  }
  if (level < 0) throw std::runtime_error("cannot make a folder chain below " + top.string());
  ::close(level);
}

}  // namespace varnu::test
