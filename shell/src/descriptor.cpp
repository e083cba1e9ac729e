/*
 * Closes the descriptor held so far, then takes the new one.
 */
#include "varnu/shell/descriptor.hpp"

#include <unistd.h>

namespace varnu::shell {

void Descriptor::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

}  // namespace varnu::shell
