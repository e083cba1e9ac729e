#pragma once
// Writing a whole buffer to a file descriptor: write(2) may take fewer bytes than asked or be
// interrupted by a signal, so it is called until everything is written or it fails.

#include <string_view>

namespace varnu::shell {

// False when the system refuses a write; errno then tells why.
bool write_all(int fd, std::string_view bytes);

}  // namespace varnu::shell
