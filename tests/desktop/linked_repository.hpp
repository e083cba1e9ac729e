#pragma once
// A clone of a platform project in the workspace, as the desktop suites set one up.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "workspace_fixture.hpp"

namespace varnu::desktop {

// A Ruby repository with the platform's remote and the link file that names the project.
inline void add_linked_repository(const std::filesystem::path& folder, std::int32_t project) {
  std::filesystem::create_directories(folder / ".zrv");
  test::run_program({"git", "init", "-q", "-b", "main", "."}, folder);
  test::run_program({"git", "remote", "add", "zentrova", "git@git.varnu.test:git/site.git"},
                    folder);
  std::ofstream(folder / "Gemfile") << "source \"https://rubygems.org\"\n";
  std::ofstream(folder / ".zrv" / "config.toml")
      << "name = \"site\"\n[project]\nid = " << project
      << "\nname = \"site\"\nrunner = 1\ncreated_at = \"2024-05-01T10:30:00+02:00\"\n"
         "updated_at = \"2024-05-01T10:30:00+02:00\"\n";
}

}  // namespace varnu::desktop
