/*
 * Spawns a program with its own argument list and, on destruction, kills its process tree. The
 * caret setting is written before the spawn, so it is in place when GTK starts.
 */
#include "bare_window_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "varnu/test/processes.hpp"

extern char** environ;

namespace varnu::bench {

void still_caret(const test::HermeticHome& home) {
  std::filesystem::create_directories(home.config_home() / "gtk-3.0");
  std::ofstream(home.config_home() / "gtk-3.0" / "settings.ini")
      << "[Settings]\ngtk-cursor-blink = false\n";
}

BareWindowProcess::BareWindowProcess(const std::filesystem::path& binary,
                                     const std::vector<std::string>& args) {
  still_caret(home_);
  std::vector<std::string> words{binary.string()};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers lead into the strings of words, which must stay unchanged until the spawn; the
  // closing null marks the end of the list.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
}

BareWindowProcess::~BareWindowProcess() {
  // The tree is listed before waitpid reaps its root. Only the root is waited for, as it is this
  // process's direct child.
  for (pid_t member : test::process_tree(pid_)) kill(member, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace varnu::bench
