#include "src/manifest/templates.hpp"

#include <cstdlib>
#include <string_view>

namespace varnu::manifest {
namespace {

std::string setting(const char* variable, std::string_view built_in) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? std::string(value) : std::string(built_in);
}

}  // namespace

std::string template_url(zentrova::model::Runner runner) {
  using zentrova::model::Runner;
  switch (runner) {
    case Runner::NodeJs:  // a site theme built with Astro
      return setting("VARNU_TEMPLATE_URL_NODEJS", "https://github.com/satnaing/astro-paper.git");
    case Runner::Ruby:  // a Rails starter application
      return setting("VARNU_TEMPLATE_URL_RUBY",
                     "https://github.com/heroku/ruby-getting-started.git");
    case Runner::Swift:  // the Vapor web framework's project template
      return setting("VARNU_TEMPLATE_URL_SWIFT", "https://github.com/vapor/template.git");
  }
  return {};
}

std::string gem_source_url() {
  return setting("VARNU_GEM_SOURCE_URL", "https://rubygems.org");
}

}  // namespace varnu::manifest
