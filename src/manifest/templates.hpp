#pragma once
// Built-in addresses that new projects start from. Each can be pointed elsewhere through the
// environment (a mirror, a file:// copy for offline use or tests).

#include <string>

#include "zentrova/model/runner.hpp"

namespace varnu::manifest {

// The public template repository a new project of `runner` is cloned from
// (VARNU_TEMPLATE_URL_NODEJS, VARNU_TEMPLATE_URL_RUBY, VARNU_TEMPLATE_URL_SWIFT).
std::string template_url(zentrova::model::Runner runner);

// The gem registry named on the first line of a new Ruby project's Gemfile
// (VARNU_GEM_SOURCE_URL).
std::string gem_source_url();

}  // namespace varnu::manifest
