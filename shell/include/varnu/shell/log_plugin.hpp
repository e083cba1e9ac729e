#pragma once
// The "log" plugin: when it starts it becomes the process-wide log sink, writing every record from
// TRACE up as one line to standard output (when the process has one) and to
// "<log folder>/<package name>.log"; the page's "plugin:log|log" lines go to the same log.

#include <memory>

#include "varnu/shell/plugin.hpp"

namespace varnu::shell {

std::unique_ptr<Plugin> make_log_plugin();

}  // namespace varnu::shell
