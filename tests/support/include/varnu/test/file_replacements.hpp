#pragma once
// The files put in place under one name in a folder, as the kernel reports them. A save that
// writes a new file and renames it over the old one counts once; a test that checks that nothing
// was saved waits for a later save it makes itself, then counts.

#include <chrono>
#include <filesystem>
#include <string>

namespace varnu::test {

class FileReplacements {
 public:
  FileReplacements(const std::filesystem::path& folder, std::string name);
  ~FileReplacements();
  FileReplacements(const FileReplacements&) = delete;
  FileReplacements& operator=(const FileReplacements&) = delete;

  // Waits until `count` have come in all; false when none came for `quiet`.
  bool wait_for(int count, std::chrono::milliseconds quiet = std::chrono::seconds(5));
  // How many have come so far, the ones not read yet included.
  int seen();

 private:
  void read_events();

  int fd_;
  std::string name_;
  int seen_ = 0;
};

}  // namespace varnu::test
