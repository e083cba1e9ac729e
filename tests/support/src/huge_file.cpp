/*
 * Makes a sparse file by writing four bytes and then extending its length; with 8 GiB of memory
 * the file is 16 GiB long.
 */
#include "varnu/test/huge_file.hpp"

#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace varnu::test {

void make_file_larger_than_memory(const std::filesystem::path& path) {
  const auto memory = static_cast<std::uintmax_t>(::sysconf(_SC_PHYS_PAGES)) *
                      static_cast<std::uintmax_t>(::sysconf(_SC_PAGESIZE));
  std::ofstream(path, std::ios::binary) << "text";
  std::filesystem::resize_file(path, 2 * memory);
}

}  // namespace varnu::test
