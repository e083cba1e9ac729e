#pragma once
// Runs a program that builds a fixture or a baseline to its end, its output read by nobody; the
// benchmark ends when it fails.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "varnu/test/program.hpp"

namespace varnu::bench {

inline void run_or_exit(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  if (test::run_to_end(args, cwd, test::Output::Discarded).exit_code != 0) {
    std::fprintf(stderr, "failed: %s %s\n", args[0].c_str(),
                 args.size() > 1 ? args[1].c_str() : "");
    std::exit(1);
  }
}

}  // namespace varnu::bench
