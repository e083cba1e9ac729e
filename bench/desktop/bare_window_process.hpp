#pragma once
// The bare baseline window as a process of its own, in a fresh home whose caret does not blink,
// ended with every process it started when it goes.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "varnu/test/environment.hpp"

namespace varnu::bench {

// Turns GTK's caret blink off in `home`; WebKit follows it for the page's own caret.
void still_caret(const test::HermeticHome& home);

class BareWindowProcess {
 public:
  BareWindowProcess(const std::filesystem::path& binary, const std::vector<std::string>& args);
  ~BareWindowProcess();
  BareWindowProcess(const BareWindowProcess&) = delete;
  BareWindowProcess& operator=(const BareWindowProcess&) = delete;

  pid_t pid() const { return pid_; }

 private:
  test::HermeticHome home_;
  pid_t pid_ = 0;
};

}  // namespace varnu::bench
