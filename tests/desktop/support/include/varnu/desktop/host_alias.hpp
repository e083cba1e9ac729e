#pragma once
// A host name that resolves to the loopback address for the programs a test starts, without
// touching the machine: the calling thread moves into a mount namespace of its own, where a copy
// of /etc/hosts with one line more is mounted over /etc/hosts. Programs started from this thread
// afterwards (the driver, and through it the program under test) inherit that view; every other
// process keeps the machine's file. Needs root (CAP_SYS_ADMIN).

#include <expected>
#include <memory>
#include <string>

#include "varnu/test/temp_dir.hpp"

namespace varnu::desktop {

class LoopbackHostName {
 public:
  // Makes `name` resolve to 127.0.0.1; the error says which step the system refused.
  static std::expected<std::unique_ptr<LoopbackHostName>, std::string> map(const std::string& name);
  // Takes the copy away again; this thread then sees the machine's file.
  ~LoopbackHostName();
  LoopbackHostName(const LoopbackHostName&) = delete;
  LoopbackHostName& operator=(const LoopbackHostName&) = delete;

 private:
  LoopbackHostName() = default;
  test::TempDir folder_;
  bool mounted_ = false;
};

}  // namespace varnu::desktop
