/*
 * Writes JSON on one line, replacing invalid UTF-8 instead of throwing.
 */
#include "zentrova/model/json_writer.hpp"

namespace zentrova::model {

std::string compact_json(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace zentrova::model
