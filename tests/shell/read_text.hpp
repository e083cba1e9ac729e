#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace varnu::shell::test {

// The whole content of a file; empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace varnu::shell::test
