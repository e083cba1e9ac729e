/*
 * Puts text between double quotes for debug output, using the log library's escaping, and shows an
 * optional text as Some("...") or None.
 */
#include "zentrova/model/debug_text.hpp"

#include "varnu/log/escape.hpp"

namespace zentrova::model {

std::string quoted_debug(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  varnu::log::append_escaped(out, text, "\"\\");
  out.push_back('"');
  return out;
}

std::string optional_debug(const std::optional<std::string>& text) {
  if (!text) return "None";
  return "Some(" + quoted_debug(*text) + ")";
}

}  // namespace zentrova::model
