#pragma once
// Built-in addresses that new projects start from. Each can be pointed elsewhere through the
// environment (a mirror, a file:// copy for offline use or tests).

#include <string>

namespace varnu::manifest {

// The gem registry named on the first line of a new Ruby project's Gemfile
// (VARNU_GEM_SOURCE_URL).
std::string gem_source_url();

}  // namespace varnu::manifest
