#include "varnu/test/processes.hpp"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace varnu::test {
namespace {

// The state letter and the parent of a process, from its /proc stat line. The command name
// before them is in parentheses and may hold spaces and parentheses itself.
struct Status {
  char state = 0;
  pid_t parent = 0;
};

std::optional<Status> status_of(const std::filesystem::path& process) {
  std::ifstream stat(process / "stat");
  std::string text;
  if (!std::getline(stat, text)) return std::nullopt;
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return std::nullopt;
  std::istringstream rest(text.substr(close + 2));
  Status status;
  rest >> status.state >> status.parent;
  return status;
}

}  // namespace

std::vector<pid_t> child_processes(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto status = status_of(entry.path());
    if (status && status->parent == parent) children.push_back(std::stoi(name));
  }
  return children;
}

std::vector<pid_t> process_tree(pid_t root) {
  std::vector<pid_t> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (pid_t child : child_processes(tree[i])) tree.push_back(child);
  }
  return tree;
}

bool has_ended(pid_t pid) {
  const auto status = status_of("/proc/" + std::to_string(pid));
  return !status || status->state == 'Z';
}

}  // namespace varnu::test
