/*
 * Queues a callable as a one-shot source on GLib's default main context, from any thread.
 */
#include "gtk/main_thread.hpp"

#include <glib.h>

#include <memory>

namespace varnu::shell::gtk {

void post_to_main(std::function<void()> work) {
  // The source owns this heap copy; its destroy callback deletes it after the run, or when the
  // source is removed unrun.
  auto* heap = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace varnu::shell::gtk
