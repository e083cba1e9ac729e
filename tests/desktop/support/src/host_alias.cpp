#include "varnu/desktop/host_alias.hpp"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "varnu/desktop/child_process.hpp"

namespace varnu::desktop {
namespace {

constexpr const char* kHostsFile = "/etc/hosts";

std::string refused(const std::string& step) {
  return step + ": " + std::strerror(errno);
}

}  // namespace

std::expected<std::unique_ptr<LoopbackHostName>, std::string> LoopbackHostName::map(
    const std::string& name) {
  std::unique_ptr<LoopbackHostName> alias(new LoopbackHostName());
  const auto copy = alias->folder_ / "hosts";
  std::ofstream(copy) << read_file(kHostsFile) << "\n127.0.0.1 " << name << "\n";
  if (::unshare(CLONE_NEWNS) != 0) return std::unexpected(refused("a mount namespace of our own"));
  // Private first, so that the mount below never reaches the machine's namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::unexpected(refused("private mounts"));
  }
  if (::mount(copy.c_str(), kHostsFile, nullptr, MS_BIND, nullptr) != 0) {
    return std::unexpected(refused("the hosts copy over " + std::string(kHostsFile)));
  }
  alias->mounted_ = true;
  return alias;
}

LoopbackHostName::~LoopbackHostName() {
  // Only our own copy is ever taken away, never a mount the machine made.
  if (mounted_) ::umount2(kHostsFile, MNT_DETACH);
}

}  // namespace varnu::desktop
