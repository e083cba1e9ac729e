#include "gtk/page_reply.hpp"

#include <webkit2/webkit2.h>

#include <memory>

#include "bridge/envelope.hpp"
#include "gtk/main_thread.hpp"

namespace varnu::shell::gtk {
namespace {

// Holds WebKit's objects; created, answered and released on the main thread only.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void send(const std::string& envelope) {
    JSCValue* value = jsc_value_new_string(context_, envelope.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

}  // namespace

Reply make_page_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>(reply, context);
  return Reply([pending = std::move(pending)](bool ok, const Json& value) mutable {
    // Reply calls this once; moving the holder into the hop leaves the last reference to the
    // main thread, where WebKit's objects may be touched.
    post_to_main([pending = std::move(pending), text = bridge::envelope(ok, value)] {
      pending->send(text);
    });
  });
}

}  // namespace varnu::shell::gtk
