#include "src/manifest/templates.hpp"

#include "varnu/settings/env_setting.hpp"

namespace varnu::manifest {

using settings::env_setting;

std::string template_url(zentrova::model::Runner runner) {
  using zentrova::model::Runner;
  switch (runner) {
    case Runner::NodeJs:  // a site theme built with Astro
      return env_setting("VARNU_TEMPLATE_URL_NODEJS",
                         "https://github.com/satnaing/astro-paper.git");
    case Runner::Ruby:  // a Rails starter application
      return env_setting("VARNU_TEMPLATE_URL_RUBY",
                         "https://github.com/heroku/ruby-getting-started.git");
    case Runner::Swift:  // the Vapor web framework's project template
      return env_setting("VARNU_TEMPLATE_URL_SWIFT", "https://github.com/vapor/template.git");
  }
  return {};
}

std::string gem_source_url() {
  return env_setting("VARNU_GEM_SOURCE_URL", "https://rubygems.org");
}

}  // namespace varnu::manifest
