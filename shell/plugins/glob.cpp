/*
 * Matches a whole text against a pattern by recursing on what follows its first star.
 */
#include "varnu/shell/glob.hpp"

namespace varnu::shell {

bool glob_matches(std::string_view text, std::string_view pattern) {
  const auto star = pattern.find('*');
  if (star == std::string_view::npos) return text == pattern;
  if (!text.starts_with(pattern.substr(0, star))) return false;
  const auto rest = pattern.substr(star + 1);
  // Running up to text.size() lets a star match nothing: "a*" matches "a".
  for (std::size_t start = star; start <= text.size(); ++start) {
    if (glob_matches(text.substr(start), rest)) return true;
  }
  return false;
}

}  // namespace varnu::shell
