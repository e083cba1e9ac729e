#include "src/google/commands.hpp"
#include "src/google/page_answer.hpp"
#include "zentrova/networking/oauth.hpp"

namespace varnu::google {

std::expected<shell::Json, shell::Json> get_profile(std::string_view access_token) {
  return page_answer(zentrova::networking::oauth::get_profile(access_token));
}

}  // namespace varnu::google
