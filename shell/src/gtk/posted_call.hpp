#pragma once
// The bridge's way in for calls with a long text: the page posts them to the application origin,
// and the text arrives as the request's body, in bytes. The message channel would carry it as a
// script value and turn it into a text on the main thread, several copies and conversions that
// take longer than a frame for a file of a few megabytes.

#include <webkit2/webkit2.h>

namespace varnu::shell::gtk {

class GtkShell;

// A POST to the bridge's path of the application origin.
bool is_posted_call(WebKitURISchemeRequest* request);
// Reads the call from the body of a request the bridge's own script made from the application
// origin, runs it, and answers the request at once; the envelope follows when the command answers.
void answer_posted_call(WebKitURISchemeRequest* request, GtkShell& shell);

}  // namespace varnu::shell::gtk
