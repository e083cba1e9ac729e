/*
 * Answers the page's debug question with a constant; no setting is read.
 */
#include "src/setting/commands.hpp"

namespace varnu::setting {

bool command_is_debug() {
  return false;
}

}  // namespace varnu::setting
