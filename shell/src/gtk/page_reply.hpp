#pragma once
// The page side of one bridge call: WebKit's reply object, answered with the envelope text on the
// main thread whichever thread the answer comes from.

#include <webkit2/webkit2.h>

#include "varnu/shell/reply.hpp"

namespace varnu::shell::gtk {

// A Reply whose answer resolves or rejects the page's pending promise.
Reply make_page_reply(WebKitScriptMessageReply* reply, JSCContext* context);

}  // namespace varnu::shell::gtk
