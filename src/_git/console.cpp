#include "src/_git/console.hpp"

#include <cstdio>
#include <string>

namespace varnu::platform_git {

void print_line(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace varnu::platform_git
