#pragma once

#include <string_view>

namespace varnu::shell {

// Whether `text` matches `pattern`, whose "*" stands for any run of characters (separators
// included) and every other character for itself.
bool glob_matches(std::string_view text, std::string_view pattern);

}  // namespace varnu::shell
