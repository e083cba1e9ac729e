#pragma once
// A file larger than the machine's memory, for readers that must refuse what they could never
// hold. It is sparse: it takes no room on the disk.

#include <filesystem>

namespace varnu::test {

// Makes `path` a file that begins with a few bytes of text and is twice the machine's memory long.
void make_file_larger_than_memory(const std::filesystem::path& path);

}  // namespace varnu::test
