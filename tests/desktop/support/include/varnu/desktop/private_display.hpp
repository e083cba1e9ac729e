#pragma once
// A display of the test's own: an X server (Xvfb) started for the scope, with DISPLAY pointing
// at it for the test process and every program started from it afterwards. What a display holds
// for all its windows, the clipboard above all, is then the test's alone; on the suite's shared
// display another test's copy could land between a test's copy and its paste.

#include <expected>
#include <memory>
#include <string>

#include "varnu/desktop/child_process.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/temp_dir.hpp"

namespace varnu::desktop {

class PrivateDisplay {
 public:
  // Starts the server on a free display number and waits until it takes connections; the error
  // says why it did not come up, with the server's own output.
  static std::expected<std::unique_ptr<PrivateDisplay>, std::string> start();
  // Stops the server and points DISPLAY back where it pointed before.
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // The display's name, such as ":7".
  const std::string& name() const { return name_; }

 private:
  PrivateDisplay() = default;
  test::TempDir folder_;
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  std::unique_ptr<test::ScopedEnv> display_;
};

}  // namespace varnu::desktop
