/*
 * Checks captured log lines and builds throwaway git repositories with the git command line. The
 * log helpers work on the finished text of a line, so they depend on its "[target][level] message"
 * layout. The git helpers go through run_program, which throws on a failed command, so a later
 * step never works on a half-made repository. WorkspaceTest derives the workspace path from its
 * own temporary home.
 */
#include "workspace_fixture.hpp"

#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "src/manifest/settings.hpp"
#include "varnu/log/line_format.hpp"
#include "varnu/test/program.hpp"

namespace varnu::test {

bool logged(const LogCapture& logs, log::Level level, std::string_view target,
            std::string_view message) {
  // The whole line is rebuilt and compared, so a message that merely contains the wanted text does
  // not count.
  const std::string line = fmt::format("[{}][{}] {}", target, log::level_name(level), message);
  const auto lines = logs.lines_of(target);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> messages(const LogCapture& logs, std::string_view target) {
  const std::string prefix = fmt::format("[{}][", target);
  std::vector<std::string> out;
  for (const auto& line : logs.lines_of(target)) {
    if (!line.starts_with(prefix)) continue;
    // The search starts behind the prefix, at the level name. In "[t][ERROR] x" the prefix is 4
    // long, "] " is found at 9 and the message starts at 11.
    out.push_back(line.substr(line.find("] ", prefix.size()) + 2));
  }
  return out;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int exit_code_of(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  return run_to_end(args, cwd).exit_code;
}

void run_program(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  const ProgramRun run = run_to_end(args, cwd);
  if (run.exit_code != 0) {
    ADD_FAILURE() << "command failed: " << args[0] << " " << (args.size() > 1 ? args[1] : "")
                  << ": " << run.output;
    // ADD_FAILURE only records the failure; the throw is what stops the caller.
    throw std::runtime_error("fixture command failed");
  }
}

std::string head_commit(const std::filesystem::path& folder) {
  std::string id = output_of({"git", "-C", folder.string(), "rev-parse", "HEAD"});
  if (!id.empty() && id.back() == '\n') id.pop_back();
  return id;
}

std::string commit_all(const std::filesystem::path& folder, const std::string& message) {
  run_program({"git", "add", "-A"}, folder);
  // The identity is passed on the command line, so no configured user is needed. With nothing to
  // commit git exits non-zero, and this throws.
  run_program({"git", "-c", "user.name=Tester", "-c", "user.email=tester@example.invalid", "commit",
               "-q", "-m", message},
              folder);
  return head_commit(folder);
}

void make_bare_repository(const std::filesystem::path& bare,
                          const std::map<std::string, std::string>& files) {
  const auto work = bare.parent_path() / (bare.filename().string() + ".work");
  std::filesystem::create_directories(work);
  run_program({"git", "init", "-q", "-b", "main", "."}, work);
  for (const auto& [name, content] : files) {
    const auto path = work / name;
    std::filesystem::create_directories(path.parent_path());
    // A regular file whose content begins with "->" therefore cannot be made here.
    if (content.starts_with("->")) {
      std::filesystem::create_symlink(content.substr(2), path);
    } else {
      // The temporary stream closes at the end of this statement, so the content is on disk before
      // git add reads it.
      std::ofstream(path, std::ios::binary) << content;
    }
  }
  run_program({"git", "add", "-A"}, work);
  run_program({"git", "-c", "user.name=Fixture", "-c", "user.email=fixture@example.invalid",
               "commit", "-q", "-m", "fixture"},
              work);
  // The bare clone has its own copy of the history, so the working folder can go afterwards.
  run_program({"git", "clone", "-q", "--bare", work.string(), bare.string()}, work.parent_path());
  std::filesystem::remove_all(work);
}

WorkspaceTest::WorkspaceTest() = default;

std::filesystem::path WorkspaceTest::workspace() const {
  return home_.data_home() / std::string(manifest::kIdentifier);
}

std::filesystem::path WorkspaceTest::make_workspace() const {
  std::filesystem::create_directories(workspace());
  return workspace();
}

}  // namespace varnu::test
