/*
 * Gets the page's error JSON by parsing the text the model serialises.
 */
#include "src/google/page_answer.hpp"

namespace varnu::google {

shell::Json error_json(const zentrova::model::ErrorResponse& error) {
  return shell::Json::parse(zentrova::model::error_response_to_json(error));
}

}  // namespace varnu::google
