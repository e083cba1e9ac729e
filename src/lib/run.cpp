/*
 * Writes one message to standard error and returns 101.
 */
#include "src/lib/run.hpp"

#include <cstdio>

namespace varnu {

int run() {
  std::fputs("Varnu: the desktop shell is not assembled yet\n", stderr);
  return 101;
}

}  // namespace varnu
