#include "depth_limited_json.hpp"

namespace varnu::shell {
namespace {

bool opens_container(Json::parse_event_t event) {
  return event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
}

}  // namespace

std::optional<Json> parse_json_within_depth(std::string_view text, std::size_t max_depth) {
  // The parser keeps its own nesting on the heap; from the first container past the limit on,
  // every value is discarded as it is read, so nothing deep is ever built.
  bool too_deep = false;
  const Json::parser_callback_t limit = [&too_deep, max_depth](int depth, Json::parse_event_t event,
                                                               Json&) {
    if (opens_container(event) && static_cast<std::size_t>(depth) >= max_depth) too_deep = true;
    return !too_deep;
  };
  Json value = Json::parse(text, limit, /*allow_exceptions=*/false);
  if (too_deep) return std::nullopt;
  return value;
}

}  // namespace varnu::shell
