/*
 * Builds the debug text that create_repository_folder embeds in its command error.
 */
#include "src/git/git_error.hpp"

#include "zentrova/model/debug_text.hpp"

namespace varnu::git {

std::string GitError::debug() const {
  return "GitError { message: " + zentrova::model::quoted_debug(message) + " }";
}

}  // namespace varnu::git
