#include "origin/app_origin.hpp"

namespace varnu::shell::origin {

bool is_app_url(std::string_view url) {
  return url.starts_with(kAppOrigin) || url == kAppOrigin.substr(0, kAppOrigin.size() - 1);
}

}  // namespace varnu::shell::origin
