#include "src/git/git_error.hpp"

#include "src/git/text.hpp"

namespace varnu::git {

std::string GitError::debug() const {
  return "GitError { message: " + debug_quoted(message) + " }";
}

}  // namespace varnu::git
