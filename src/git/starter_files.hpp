#pragma once
// The one file a new repository of a runner starts with.

#include <optional>
#include <string>
#include <string_view>

namespace varnu::git {

enum class StarterKind { PackageJson, PackageSwift, Gemfile };

struct StarterFile {
  StarterKind kind;
  std::string_view file_name;
  std::string content;
};

// Chosen by the runner's exact name ("NodeJs", "Ruby", "Swift"); any other text has none.
std::optional<StarterFile> starter_file_for(std::string_view runner);

}  // namespace varnu::git
