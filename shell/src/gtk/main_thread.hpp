#pragma once
// The one hop onto the GTK main thread: `work` runs from the default main context's loop, later,
// whichever thread asks.

#include <functional>

namespace varnu::shell::gtk {

void post_to_main(std::function<void()> work);

}  // namespace varnu::shell::gtk
