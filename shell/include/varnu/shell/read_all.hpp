#pragma once
// Reading a whole regular file into memory from a descriptor: read(2) may give fewer bytes than
// asked or be interrupted by a signal, and the file may have grown since it was measured.

#include <expected>
#include <string>

namespace varnu::shell {

// The bytes of the regular file open at `fd`, or the system's error: EINVAL for anything but a
// regular file, EFBIG for a file larger than the machine's memory (it could never be held whole,
// and trying would end the program rather than the read), ENOMEM when memory runs out.
std::expected<std::string, int> read_all(int fd);

}  // namespace varnu::shell
